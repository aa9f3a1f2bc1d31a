#pragma once
// The most recently used answers (rendered documents, drawn covers) by key, bounded in count.
// The catalogue never changes while the server runs, so a kept answer never goes stale. Answers that
// hold feed offers (book details) change with every import and are never kept here.
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace folioquest {

class CAnswerCache
{
public:
    explicit CAnswerCache(std::size_t capacity)
        : m_nCapacity(capacity)
    {
    }

    std::optional<std::string> Find(const std::string& key);
    void Store(const std::string& key, std::string answer);

private:
    using Entry = std::pair<std::string, std::string>; // key, answer
    std::size_t m_nCapacity;
    std::mutex m_mutex;
    std::list<Entry> m_arrEntries; // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> m_index;
};

} // namespace folioquest
