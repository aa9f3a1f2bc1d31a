// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The most recently used answers by key, bounded in count. What an answer is depends on its user: rendered
// documents and drawn covers, which never go stale because the catalogue never changes while the server
// runs; or feed offers together with the version of the feeds they were read at, which their user checks
// against the database before it answers with them.
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

namespace folioquest {

template <typename Answer> class CAnswerCache
{
public:
    explicit CAnswerCache(std::size_t capacity)
        : m_nCapacity(capacity)
    {
    }

    std::optional<Answer> Find(const std::string& key)
    {
        std::shared_ptr<const Answer> pFound;
        {
            std::lock_guard lock(m_mutex);
            const auto found = m_index.find(key);
            if (found == m_index.end())
                return std::nullopt;
            if (found->second != m_arrEntries.begin())
                m_arrEntries.splice(m_arrEntries.begin(), m_arrEntries, found->second);
            pFound = found->second->second;
        }
        // Copied outside the lock, which every loop of the server takes for every kept answer.
        return *pFound;
    }

    // Keeps answer under key, in place of any answer kept under it before.
    void Store(const std::string& key, Answer answer)
    {
        if (m_nCapacity == 0)
            return;
        auto pAnswer = std::make_shared<const Answer>(std::move(answer));
        std::lock_guard lock(m_mutex);
        if (const auto found = m_index.find(key); found != m_index.end()) {
            found->second->second = std::move(pAnswer);
            m_arrEntries.splice(m_arrEntries.begin(), m_arrEntries, found->second);
            return;
        }
        if (m_arrEntries.size() >= m_nCapacity) {
            m_index.erase(m_arrEntries.back().first);
            m_arrEntries.pop_back();
        }
        m_arrEntries.emplace_front(key, std::move(pAnswer));
        m_index.emplace(key, m_arrEntries.begin());
    }

private:
    using Entry = std::pair<std::string, std::shared_ptr<const Answer>>; // key, answer
    std::size_t m_nCapacity;
    std::mutex m_mutex;
    std::list<Entry> m_arrEntries; // most recently used first
    std::unordered_map<std::string, typename std::list<Entry>::iterator> m_index;
};

} // namespace folioquest
