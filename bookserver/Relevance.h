#pragma once
// Relevance of a keyword match, scored exactly as FTS5's bm25 scores it (same formula, weights and
// arithmetic, so the same numbers and the same order), except that each book's length in tokens comes
// from a table read once per connection. bm25 looks that length up row by row with a statement of its
// own, which was most of what ranking a search cost.
#include <sqlite3.h>

#include <cstdint>
#include <memory>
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

private:
    static void Score(const Fts5ExtensionApi* api, Fts5Context* fts, sqlite3_context* result, int argc,
        sqlite3_value** argv);
    static std::shared_ptr<const Lengths> ReadLengths(sqlite3* db);

    std::shared_ptr<const Lengths> m_pLengths;
    bool m_bRegistered = false;
};

} // namespace folioquest
