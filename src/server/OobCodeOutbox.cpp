/*
 * Keeps entries in order of arrival under a mutex, dropping the oldest when full, and gives
 * readers a copy.
 */
#include "server/OobCodeOutbox.h"

namespace inkvane {

void OobCodeOutbox::add(Entry entry)
{
    std::lock_guard lock(m_mutex);
    if (m_entries.size() == maxEntries) {
        m_entries.erase(m_entries.begin());
    }
    m_entries.push_back(std::move(entry));
}

std::vector<OobCodeOutbox::Entry> OobCodeOutbox::entries() const
{
    std::lock_guard lock(m_mutex);
    return m_entries;
}

}  // namespace inkvane
