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
    while (!events.empty() && now - events.front() >= m_window) {
        events.pop_front();
    }
}

bool RateLimiter::allows(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_events.find(key);
    if (found == m_events.end()) {
        return true;
    }
    dropExpired(found->second, Clock::now());
    return static_cast<int>(found->second.size()) < m_limit;
}

void RateLimiter::record(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    const auto now = Clock::now();
    pruneWhenLarge(now);
    auto& events = m_events[key];
    dropExpired(events, now);
    events.push_back(now);
    if (static_cast<int>(events.size()) > m_limit) {
        events.pop_front();
    }
}

void RateLimiter::forget(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    m_events.erase(key);
}

void RateLimiter::pruneWhenLarge(Clock::time_point now)
{
    if (m_events.size() < pruneThreshold) {
        return;
    }
    for (auto it = m_events.begin(); it != m_events.end();) {
        dropExpired(it->second, now);
        it = it->second.empty() ? m_events.erase(it) : std::next(it);
    }
}

}  // namespace inkvane
