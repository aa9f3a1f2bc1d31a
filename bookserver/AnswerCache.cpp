/*
 * Keeps a bounded number of answers in a list ordered by last use, with an index of iterators into
 * it, both under one mutex. A hit moves to the front; a full list drops its last entry, index
 * first.
 */
#include "AnswerCache.h"

namespace folioquest {

std::optional<std::string> CAnswerCache::Find(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_index.find(key);
    if (found == m_index.end())
        return std::nullopt;
    m_arrEntries.splice(m_arrEntries.begin(), m_arrEntries, found->second);
    return found->second->second;
}

void CAnswerCache::Store(const std::string& key, std::string answer)
{
    std::lock_guard lock(m_mutex);
    if (m_nCapacity == 0 || m_index.count(key))
        return;
    if (m_arrEntries.size() >= m_nCapacity) {
        m_index.erase(m_arrEntries.back().first);
        m_arrEntries.pop_back();
    }
    m_arrEntries.emplace_front(key, std::move(answer));
    m_index.emplace(key, m_arrEntries.begin());
}

} // namespace folioquest
