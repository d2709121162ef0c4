/*
 * Keeps loaded values under one mutex until they are forgotten or the full map is cleared.
 */
#include "server/ValidSinceCache.h"

namespace inkvane {

ValidSinceCache::ValidSinceCache(std::size_t capacity)
    : m_capacity(capacity)
{
}

std::optional<std::int64_t> ValidSinceCache::get(const std::string& uid, const Loader& load)
{
    std::lock_guard lock(m_mutex);
    if (const auto found = m_entries.find(uid); found != m_entries.end()) {
        return found->second;
    }
    if (m_entries.size() >= m_capacity) {
        m_entries.clear();
    }
    // The loader must not call back into this cache, as the mutex is not recursive. If it throws,
    // nothing is stored.
    return m_entries.emplace(uid, load(uid)).first->second;
}

void ValidSinceCache::forget(const std::string& uid)
{
    std::lock_guard lock(m_mutex);
    m_entries.erase(uid);
}

}  // namespace inkvane
