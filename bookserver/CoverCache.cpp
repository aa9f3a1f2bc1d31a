/*
 * Keeps a bounded set of pictures under one mutex and drops the one stored earliest; a lookup does
 * not renew a place.
 */
#include "CoverCache.h"

namespace folioquest {

std::optional<std::string> CCoverCache::Find(const std::string& isbn13)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_covers.find(isbn13);
    if (found == m_covers.end())
        return std::nullopt;
    return found->second;
}

void CCoverCache::Store(const std::string& isbn13, std::string jpeg)
{
    std::lock_guard lock(m_mutex);
    // A repeated key would enter the queue twice, and capacity 0 would call front() on an empty
    // queue.
    if (m_nCapacity == 0 || m_covers.count(isbn13))
        return;
    if (m_arrOrder.size() >= m_nCapacity) {
        m_covers.erase(m_arrOrder.front());
        m_arrOrder.pop_front();
    }
    m_covers.emplace(isbn13, std::move(jpeg));
    m_arrOrder.push_back(isbn13);
}

} // namespace folioquest
