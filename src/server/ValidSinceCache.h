#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace inkvane {

// Remembers from when each account's ID tokens count (its valid-since
// moment in seconds; none for an account that does not exist), so that
// checking a token on every request needs no database read. The account
// store forgets an account's entry whenever it changes or removes the
// account. Bounded: it starts afresh once it holds `capacity` accounts.
class ValidSinceCache {
public:
    using Loader = std::function<std::optional<std::int64_t>(const std::string& uid)>;

    explicit ValidSinceCache(std::size_t capacity = 10'000);

    std::optional<std::int64_t> get(const std::string& uid, const Loader& load);
    void forget(const std::string& uid);

private:
    std::size_t m_capacity;
    // Held while loading too, so that a forget() cannot be overtaken by a
    // load that read the account before the change.
    std::mutex m_mutex;
    std::unordered_map<std::string, std::optional<std::int64_t>> m_entries;
};

}  // namespace inkvane
