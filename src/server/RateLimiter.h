#pragma once

#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace inkvane {

// Counts events (failed sign-ins, reset e-mails) per key (an e-mail
// address, a client address) in a sliding window and refuses a key that
// reached its limit.
class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    RateLimiter(int limit, std::chrono::seconds window);

    bool allows(const std::string& key);
    // Events of the key within the window.
    int count(const std::string& key);
    void record(const std::string& key);
    // Records an event unless the key reached its limit, in one step;
    // false when it did.
    bool tryRecord(const std::string& key);
    // Takes back the key's latest event (one recorded ahead of its outcome).
    void takeBack(const std::string& key);
    void forget(const std::string& key);
    void forgetKeysStartingWith(const std::string& prefix);

private:
    void dropExpired(std::deque<Clock::time_point>& events, Clock::time_point now) const;
    void pruneWhenLarge(Clock::time_point now);

    int m_limit;
    std::chrono::seconds m_window;
    std::mutex m_mutex;
    std::unordered_map<std::string, std::deque<Clock::time_point>> m_events;
};

}  // namespace inkvane
