#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace inkvane {

// Reset codes that went to the log instead of a mail server, kept in memory
// (the latest ones) for the loopback-only listing of the emulator endpoint.
class OobCodeOutbox {
public:
    static constexpr std::size_t maxEntries = 1000;

    struct Entry {
        std::string email;
        std::string oobCode;
        std::string oobLink;
        std::string requestType;
    };

    void add(Entry entry);
    std::vector<Entry> entries() const;

private:
    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
};

}  // namespace inkvane
