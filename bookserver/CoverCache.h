#pragma once
// Covers rendered on request (for books whose catalogue stores none), kept for the most recent books.
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace folioquest {

class CCoverCache
{
public:
    explicit CCoverCache(std::size_t capacity) : m_nCapacity(capacity) {}

    std::optional<std::string> Find(const std::string& isbn13);
    void Store(const std::string& isbn13, std::string jpeg);

private:
    std::size_t m_nCapacity;
    std::mutex m_mutex;
    std::map<std::string, std::string> m_covers;
    std::deque<std::string> m_arrOrder; // oldest first
};

} // namespace folioquest
