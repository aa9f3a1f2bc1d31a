// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One read-only connection to a catalogue database with its prepared queries. Not shared between
// threads: CCataloguePool hands one to each request.
#include "bookserver/catalogue/BookRecords.h"
#include "bookserver/catalogue/Relevance.h"
#include "service/SqliteHandles.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace folioquest {

// Process-wide SQLite settings for many reading threads; call before anything else uses SQLite.
void PrepareSqlite();

class CCatalogue
{
public:
    // Throws SqliteError when the file is missing or is not a catalogue. Book lengths from another
    // connection to the same file spare this one reading them again.
    explicit CCatalogue(
        const std::filesystem::path& path, std::shared_ptr<const CRelevance::Lengths> bookLengths = nullptr);

    // Keywords match title and author word prefixes, ranked by relevance, or one book by its ISBN-10/13.
    // Page numbers start at 1; a page past the last comes back without books.
    SearchPage Search(std::string_view keywords, std::uint32_t page);

    std::optional<Book> FindBook(std::string_view isbn13);
    // Every book's ISBN as a number (IsbnNumber), ascending: one read for looking up a great many.
    std::vector<std::uint64_t> IsbnNumbers();
    // The name of the store whose short name (slug) or name is given; nothing for an unknown store.
    std::optional<std::string> StoreName(std::string_view slugOrName);
    std::vector<Offer> Offers(std::string_view isbn13);
    // The other editions of the book's work, newest first, each with its relation to the book: the one a
    // source stated, else what the edition labels and years say. None for a book of no work, an unknown
    // book, and in catalogues built before works were kept.
    std::vector<OtherEdition> Editions(std::string_view isbn13);
    // The shipping terms the catalogue ships with, by store name; none in catalogues built before they
    // were kept.
    std::vector<ShippingTerms> ShippedTerms();
    // The price of the first shipped offer of the store (short name or name); nothing when it has none.
    std::optional<std::string> FirstShippedPrice(std::string_view slugOrName);
    std::optional<Offer> StoreOffer(std::string_view storeSlug, std::string_view isbn13);
    // How many offers the catalogue ships for the store of that name.
    std::uint64_t ShippedOfferCount(std::string_view storeName);
    std::optional<std::string> Cover(std::string_view isbn13);
    std::uint64_t BookCount();
    // When the catalogue was built ("2027-01-03T02:15:04+00:00"); nothing in catalogues built before it
    // was recorded.
    std::optional<std::string> BuiltAt();
    // Every store the catalogue names, by name, with how many offers the catalogue ships for it.
    struct StoreRecord
    {
        std::string slug;
        std::string name;
        std::uint64_t shippedOffers = 0;
    };
    std::vector<StoreRecord> Stores();

    const std::shared_ptr<const CRelevance::Lengths>& BookLengths() const
    {
        return m_pRelevance->SharedLengths();
    }

private:
    static Book ReadBook(sqlite3_stmt* statement);
    std::optional<Book> FindBookById(sqlite3_int64 id);
    // True when no term of the index extends word ("calculus" but no "calculuses"): the prefix query
    // "word"* then matches exactly what "word" matches, with the same hits and scores, and "word" is far
    // cheaper. FTS5 reads every book of every term a prefix covers before it can return the first
    // match, while a single term is read only as far as the result limit.
    bool HasNoLongerTerm(std::string_view word);

    static constexpr std::size_t kMaxKnownWords = 20000;

    SqliteConnection m_db;
    std::unique_ptr<CRelevance> m_pRelevance; // registered on m_db, which outlives its use
    std::set<std::string, std::less<>> m_commonWords;
    SqliteStatement m_matchIds;
    SqliteStatement m_bookById;
    SqliteStatement m_scoredMatches;
    SqliteStatement m_bookByIsbn;
    SqliteStatement m_storeName;
    SqliteStatement m_offersByIsbn;
    SqliteStatement m_storeOffer;
    SqliteStatement m_coverByIsbn;
    SqliteStatement m_shippedTerms; // null in catalogues without terms
    SqliteStatement m_workOfBook; // null in catalogues without works, as is the next
    SqliteStatement m_editionsOfWork;
    SqliteStatement m_firstShippedPrice;
    SqliteStatement m_bookCount;
    SqliteStatement m_nextTerm; // null when this SQLite has no fts5vocab
    std::map<std::string, bool, std::less<>> m_mapNoLongerTerm; // the catalogue never changes
};

} // namespace folioquest
