/*
 * Keeps a queue of event times for each key, oldest first, behind one mutex that every public
 * method takes. Old events are dropped when a key is next looked at or recorded, so no timer is
 * needed. The two private helpers take no lock themselves and rely on their caller holding it. A
 * caller of allows() followed by record() locks twice, and other threads can get in between.
 */
#include "server/RateLimiter.h"

namespace inkvane {
namespace {

// Keys are pruned once this many are tracked, so that a flood of distinct
// keys cannot grow the table without end.
constexpr std::size_t pruneThreshold = 10'000;

}  // namespace

RateLimiter::RateLimiter(int limit, std::chrono::seconds window)
    : m_limit(limit)
    , m_window(window)
{
}

void RateLimiter::dropExpired(std::deque<Clock::time_point>& events, Clock::time_point now) const
{
    // The window is half open: with 60 seconds, an event exactly 60 seconds old no longer counts.
    while (!events.empty() && now - events.front() >= m_window) {
        events.pop_front();
    }
}

bool RateLimiter::allows(const std::string& key) { return count(key) < m_limit; }

int RateLimiter::count(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_events.find(key);
    if (found == m_events.end()) {
        return 0;
    }
    dropExpired(found->second, Clock::now());
    return static_cast<int>(found->second.size());
}

void RateLimiter::record(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    // Read under the lock, so times enter a queue in order and dropExpired() can stop at the first
    // live one.
    const auto now = Clock::now();
    pruneWhenLarge(now);
    auto& events = m_events[key];
    dropExpired(events, now);
    events.push_back(now);
    // With a limit of 3, a fourth event pushes out the oldest, which bounds the queue and extends
    // the refusal.
    if (static_cast<int>(events.size()) > m_limit) {
        events.pop_front();
    }
}

bool RateLimiter::tryRecord(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    const auto now = Clock::now();
    pruneWhenLarge(now);
    auto& events = m_events[key];
    dropExpired(events, now);
    if (static_cast<int>(events.size()) >= m_limit) {
        return false;
    }
    events.push_back(now);
    return true;
}

void RateLimiter::takeBack(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_events.find(key);
    if (found != m_events.end() && !found->second.empty()) {
        found->second.pop_back();
    }
}

void RateLimiter::forget(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    m_events.erase(key);
}

void RateLimiter::forgetKeysStartingWith(const std::string& prefix)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_events, [&prefix](const auto& entry) { return entry.first.starts_with(prefix); });
}

void RateLimiter::pruneWhenLarge(Clock::time_point now)
{
    if (m_events.size() < pruneThreshold) {
        return;
    }
    for (auto it = m_events.begin(); it != m_events.end();) {
        dropExpired(it->second, now);
        // erase() returns the next entry, as the erased iterator is no longer valid.
        it = it->second.empty() ? m_events.erase(it) : std::next(it);
    }
}

}  // namespace inkvane
