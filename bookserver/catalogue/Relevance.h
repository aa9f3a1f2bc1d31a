// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Relevance of a keyword match, scored exactly as FTS5's bm25 scores it (same formula, weights and
// arithmetic, so the same numbers and the same order), except that each book's length in tokens comes
// from a table read once per connection. bm25 looks that length up row by row with a statement of its
// own, which was most of what ranking a search cost.
#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace folioquest {

class CRelevance
{
public:
    // SQL name of the ranking function; called as bm25 is: (fts_table, title_weight, authors_weight).
    static constexpr const char* kFunctionName = "folioquest_relevance";

    // Tokens in title and authors, by rowid; kUnknownLength where not known.
    using Lengths = std::vector<std::uint16_t>;
    static constexpr std::uint16_t kUnknownLength = 0xFFFF;

    // Registers the function on db, with the book lengths another connection to the same catalogue
    // already read, or else reading them from db's books_fts index. Registered() is false when this
    // SQLite offers no FTS5 extension interface; callers then rank with bm25 itself.
    CRelevance(sqlite3* db, std::shared_ptr<const Lengths> lengths);
    CRelevance(const CRelevance&) = delete;
    CRelevance& operator=(const CRelevance&) = delete;

    bool Registered() const { return m_bRegistered; }
    const std::shared_ptr<const Lengths>& SharedLengths() const { return m_pLengths; }

    // The catalogue never changes, so how many books match a phrase is worth keeping between queries.
    // While a CQuery lives, the function's query is the given FTS5 query ("word"* "word" ...), whose
    // phrases it may then look up here instead of counting their matches again.
    class CQuery
    {
    public:
        CQuery(CRelevance& relevance, std::string_view ftsQuery);
        ~CQuery() { m_relevance.m_arrPhrases.clear(); }
        CQuery(const CQuery&) = delete;
        CQuery& operator=(const CQuery&) = delete;

    private:
        CRelevance& m_relevance;
    };

private:
    static void Score(const Fts5ExtensionApi* api, Fts5Context* fts, sqlite3_context* result, int argc,
        sqlite3_value** argv);
    static std::shared_ptr<const Lengths> ReadLengths(sqlite3* db);
    // The per-query statistics bm25 keeps (phrase weights, average length), made on the first row.
    static int QueryStatisticsOf(const Fts5ExtensionApi* api, Fts5Context* fts, void** out);

    static constexpr std::size_t kMaxKnownPhrases = 20000;

    std::shared_ptr<const Lengths> m_pLengths;
    bool m_bRegistered = false;
    std::vector<std::string> m_arrPhrases; // of the current CQuery, as written in it
    std::unordered_map<std::string, sqlite3_int64> m_mapPhraseMatches; // books matching a phrase
};

} // namespace folioquest
