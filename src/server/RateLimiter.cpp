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

void RateLimiter::dropExpired(std::deque<Clock::time_point>& failures, Clock::time_point now) const
{
    while (!failures.empty() && now - failures.front() >= m_window) {
        failures.pop_front();
    }
}

bool RateLimiter::allows(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_failures.find(key);
    if (found == m_failures.end()) {
        return true;
    }
    dropExpired(found->second, Clock::now());
    return static_cast<int>(found->second.size()) < m_limit;
}

void RateLimiter::recordFailure(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    const auto now = Clock::now();
    pruneWhenLarge(now);
    auto& failures = m_failures[key];
    dropExpired(failures, now);
    failures.push_back(now);
    if (static_cast<int>(failures.size()) > m_limit) {
        failures.pop_front();
    }
}

void RateLimiter::forget(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    m_failures.erase(key);
}

void RateLimiter::pruneWhenLarge(Clock::time_point now)
{
    if (m_failures.size() < pruneThreshold) {
        return;
    }
    for (auto it = m_failures.begin(); it != m_failures.end();) {
        dropExpired(it->second, now);
        it = it->second.empty() ? m_failures.erase(it) : std::next(it);
    }
}

}  // namespace inkvane
