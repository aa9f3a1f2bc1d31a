// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bookserver/catalogue/Catalogue.h"

#include "bookserver/catalogue/FtsQuery.h"
#include "bookserver/editions/EditionRelation.h"
#include "service/Isbn.h"
#include "service/PercentEncoding.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <utility>
#include <vector>

namespace folioquest {

namespace {

// The catalogue never changes while it is served (a rebuild writes a new file and renames it), so SQLite
// may skip the file locks and change checks it would otherwise make for every query.
std::string ImmutableUri(const std::filesystem::path& path)
{
    std::string uri = "file:";
    // The predicate names the bytes kept as they are. "%", "?" and "#" have a meaning in a URI and
    // would cut the path short or start an escape: "a#1.db" becomes "file:a%231.db?immutable=1".
    // Slashes stay, and generic_string gives forward slashes on Windows too.
    AppendPercentEncoded(
        uri, path.generic_string(), [](unsigned char c) { return c != '%' && c != '?' && c != '#'; });
    return uri + "?immutable=1";
}

} // namespace

// Can be called repeatedly and from several threads: the first call configures SQLite, and callers
// arriving meanwhile wait for it. A program that uses SQLite elsewhere has to call this before
// that use.
void PrepareSqlite()
{
    // Memory statistics take a process-wide lock on every allocation; request threads would queue on it.
    // Only possible before SQLite's first use; afterwards the call is refused and changes nothing.
    static std::once_flag configured;
    std::call_once(configured, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}

// Opens one connection and prepares the statements the lookups reuse. The order matters: the
// process settings come before the open, the temporary table before query_only, and the relevance
// function before the statement that names it. Failure to open throws SqliteError, while tables
// that older catalogues lack just leave their members empty.
CCatalogue::CCatalogue(
    const std::filesystem::path& path, std::shared_ptr<const CRelevance::Lengths> bookLengths)
{
    PrepareSqlite();
    std::error_code ec;
    // The overload with an error code does not throw, so a missing file, a directory and a path
    // that cannot be examined all end in the same SqliteError.
    if (!std::filesystem::is_regular_file(path, ec))
        throw SqliteError("cannot open the catalogue " + path.string() + ": no such file");
    sqlite3* db = nullptr;
    // NOMUTEX turns off SQLite's own locking of the connection, so one catalogue object must serve
    // one thread at a time. The URI flag is needed for the immutable parameter to be understood.
    const int rc = sqlite3_open_v2(ImmutableUri(path).c_str(), &db,
        SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI, nullptr);
    // Owned before the result is checked, because SQLite usually hands out a handle even when
    // opening fails, and that handle must be closed too.
    m_db.reset(db);
    if (rc != SQLITE_OK)
        throw SqliteError("cannot open the catalogue " + path.string() + ": " + sqlite3_errstr(rc));
    // The index's terms in order, one row per occurrence, read lazily: the first term after a word
    // comes back at once. Made before query_only, which refuses even temporary tables.
    const bool terms
        = sqlite3_exec(db,
              "CREATE VIRTUAL TABLE temp.books_terms USING fts5vocab(main, books_fts, 'instance')", nullptr,
              nullptr, nullptr)
        == SQLITE_OK;
    // A negative cache size counts in KiB, so this is about 16 MB for the connection; up to 1 GiB
    // of the file is read through a memory map.
    ExecuteSql(db, "PRAGMA query_only = 1; PRAGMA cache_size = -16000; PRAGMA mmap_size = 1073741824;");
    if (terms)
        m_nextTerm = PrepareStatement(db, "SELECT term FROM temp.books_terms WHERE term > ?1 LIMIT 1");

    // Catalogues from before the common word list simply have none.
    sqlite3_stmt* words = nullptr;
    // Prepared directly, so a missing table is just a result code and m_commonWords stays empty.
    if (sqlite3_prepare_v2(db, "SELECT term FROM common_words", -1, &words, nullptr) == SQLITE_OK) {
        SqliteStatement owned(words);
        while (sqlite3_step(words) == SQLITE_ROW)
            m_commonWords.insert(ColumnText(words, 0));
    }

    // The first four columns are in the order ReadBook expects. The statements for a lookup by
    // ISBN and for editions keep the same order, so a change here has to be made there and in
    // ReadBook.
    m_bookById = PrepareStatement(db, "SELECT isbn, title, authors, published FROM books WHERE id = ?1");
    // Matches are found in catalogue order without scores: a statement with a ranking function makes
    // FTS5 gather every match's positions, which for broad searches costs more than the ranking saves.
    // The few that get ranked are scored by a second pass, with the relevance function or else rank, but
    // never ORDER BY rank, which FTS5 answers by preparing a statement of its own for every query. The
    // weights are those of the rank setting the catalogue builder stores, bm25(10.0, 4.0).
    m_matchIds = PrepareStatement(db, "SELECT rowid FROM books_fts WHERE books_fts MATCH ?1 LIMIT ?2");
    // Must exist before the next statement is prepared: Registered() decides whether the SQL may
    // name folioquest_relevance, which SQLite would otherwise refuse as unknown. Both forms give
    // the row id first and the score second.
    m_pRelevance = std::make_unique<CRelevance>(db, std::move(bookLengths));
    m_scoredMatches = PrepareStatement(db,
        m_pRelevance->Registered() ? "SELECT rowid, folioquest_relevance(books_fts, 10.0, 4.0) FROM books_fts"
                                     " WHERE books_fts MATCH ?1"
                                   : "SELECT rowid, rank FROM books_fts WHERE books_fts MATCH ?1");
    m_bookByIsbn = PrepareStatement(db, "SELECT isbn, title, authors, published FROM books WHERE isbn = ?1");
    m_storeName = PrepareStatement(db, "SELECT name FROM stores WHERE slug = ?1 OR name = ?1 LIMIT 1");
    m_offersByIsbn = PrepareStatement(db,
        "SELECT o.store, s.name, o.note, o.price FROM offers AS o"
        " JOIN books AS b ON b.id = o.book_id JOIN stores AS s ON s.slug = o.store"
        " WHERE b.isbn = ?1 ORDER BY o.position");
    // A store can have several offers for one book, such as new and used; the one with the lowest
    // position is taken.
    m_storeOffer = PrepareStatement(db,
        "SELECT o.store, s.name, o.note, o.price FROM offers AS o"
        " JOIN books AS b ON b.id = o.book_id JOIN stores AS s ON s.slug = o.store"
        " WHERE b.isbn = ?1 AND o.store = ?2 ORDER BY o.position LIMIT 1");
    m_coverByIsbn = PrepareStatement(
        db, "SELECT c.jpeg FROM covers AS c JOIN books AS b ON b.id = c.book_id WHERE b.isbn = ?1");
    m_bookCount = PrepareStatement(db, "SELECT count(*) FROM books");
    m_firstShippedPrice = PrepareStatement(db,
        "SELECT o.price FROM offers AS o JOIN stores AS s ON s.slug = o.store"
        " WHERE s.slug = ?1 OR s.name = ?1 ORDER BY o.book_id, o.position LIMIT 1");
    // Catalogues from before the shipped terms simply have none.
    sqlite3_stmt* shippedTerms = nullptr;
    // On failure m_shippedTerms stays empty, which ShippedTerms answers with an empty list.
    if (sqlite3_prepare_v2(db,
            "SELECT s.name, t.shipping, t.perbook, t.freeover FROM store_terms AS t"
            " JOIN stores AS s ON s.slug = t.store ORDER BY s.name",
            -1, &shippedTerms, nullptr)
        == SQLITE_OK)
        m_shippedTerms.reset(shippedTerms);
    // Catalogues from before works were kept simply have no editions.
    sqlite3_stmt* workOfBook = nullptr;
    sqlite3_stmt* editionsOfWork = nullptr;
    // The two statements are kept together or not at all, so Editions needs to test just one. The
    // left join keeps editions for which no link is stated; their relation comes back as NULL and
    // is derived later.
    if (sqlite3_prepare_v2(db,
            "SELECT b.id, w.work, w.edition, b.published FROM books AS b JOIN works AS w ON w.book_id = b.id"
            " WHERE b.isbn = ?1",
            -1, &workOfBook, nullptr)
            == SQLITE_OK
        && sqlite3_prepare_v2(db,
               "SELECT b.isbn, b.title, b.authors, b.published, w.edition, l.relation FROM works AS w"
               " JOIN books AS b ON b.id = w.book_id"
               " LEFT JOIN edition_links AS l ON l.book_id = ?2 AND l.other_id = b.id"
               " WHERE w.work = ?1 AND b.id <> ?2",
               -1, &editionsOfWork, nullptr)
            == SQLITE_OK) {
        m_workOfBook.reset(workOfBook);
        m_editionsOfWork.reset(editionsOfWork);
    } else {
        // Reached when either preparation failed. If it was the second, the first statement must
        // be released here; if it was the first, the pointer is null, which sqlite3_finalize
        // accepts.
        sqlite3_finalize(workOfBook);
    }
}

// Reads columns 0 to 3 of the current row and leaves work and edition empty. The statement must be
// standing on a row.
Book CCatalogue::ReadBook(sqlite3_stmt* statement)
{
    return Book { ColumnText(statement, 0), ColumnText(statement, 1), ColumnText(statement, 2),
        ColumnText(statement, 3) };
}

// Pages count from 1; page 0 gives an empty result. An ISBN the catalogue holds is answered
// directly. Otherwise the matching ids are collected up to the limit, and the asked page is cut
// from them in catalogue order or, for few matches, in order of score.
SearchPage CCatalogue::Search(std::string_view keywords, std::uint32_t page)
{
    SearchPage result;
    if (page == 0)
        return result;

    // An ISBN that is not in the catalogue does not end the search: the same text goes on as
    // keywords.
    if (const auto isbn = NormaliseIsbn(keywords)) {
        if (auto book = FindBook(*isbn)) {
            result.totalBooks = 1;
            result.totalPages = 1;
            // Later pages still report the one book found but list none.
            if (page == 1)
                result.books.push_back(std::move(*book));
            return result;
        }
    }

    // The predicate is true for common words and for words that no index term extends. The set is
    // asked first, so a common word costs no index lookup.
    const std::string query = BuildFtsQuery(keywords, [this](std::string_view word) {
        return m_commonWords.find(word) != m_commonWords.end() || HasNoLongerTerm(word);
    });
    if (query.empty())
        return result;

    // One pass over the index, in catalogue order, bounded by the result limit.
    std::vector<sqlite3_int64> ids;
    {
        CStatementUse use(m_matchIds.get());
        BindText(m_matchIds.get(), 1, query);
        // One more than the limit tells a full result from a cut one: 1001 ids mean there are
        // more, exactly 1000 do not.
        sqlite3_bind_int64(m_matchIds.get(), 2, kMaxSearchResults + 1);
        int rc;
        while ((rc = sqlite3_step(m_matchIds.get())) == SQLITE_ROW)
            ids.push_back(sqlite3_column_int64(m_matchIds.get(), 0));
        // The loop also ends on an error. Without this check, the ids read so far would pass for
        // the complete result.
        if (rc != SQLITE_DONE)
            throw SqliteError(std::string("keyword search failed: ") + sqlite3_errmsg(m_db.get()));
    }
    if (ids.size() > kMaxSearchResults) {
        result.moreThanShown = true;
        ids.resize(kMaxSearchResults);
    }
    result.totalBooks = ids.size();
    // Rounds up: 41 matches give (41 + 9) / 10 = 5 pages, 1000 give 100 and none give 0.
    result.totalPages = static_cast<std::uint32_t>((ids.size() + kBooksPerPage - 1) / kBooksPerPage);

    // Widened before multiplying, as a huge page number times ten would wrap in 32 bits and land
    // on an early page. Page 3 starts at 20.
    const std::uint64_t offset = std::uint64_t { page - 1 } * kBooksPerPage;
    // The counts are already set, so a page past the end still reports them.
    if (offset >= ids.size())
        return result;

    // From 101 matches on, the ids are used as they came. Page 3 of 250 matches reads ids 20 to
    // 29, so just the books of that page are fetched.
    if (ids.size() > kExactRankLimit) {
        for (std::size_t i = offset; i < ids.size() && i < offset + kBooksPerPage; ++i)
            if (auto book = FindBookById(ids[i]))
                result.books.push_back(std::move(*book));
        return result;
    }

    // Most relevant first (lowest bm25 score); equal scores in catalogue order.
    std::vector<std::pair<double, sqlite3_int64>> scored;
    scored.reserve(ids.size());
    {
        // Declared before the statement's use and therefore destroyed after it, so it is in place
        // for the whole scoring pass.
        CRelevance::CQuery scoring(*m_pRelevance, query);
        CStatementUse use(m_scoredMatches.get());
        // This pass needs no limit: it runs the same query on an unchanging file, and at most 100
        // matches get this far.
        BindText(m_scoredMatches.get(), 1, query);
        int rc;
        while ((rc = sqlite3_step(m_scoredMatches.get())) == SQLITE_ROW)
            scored.emplace_back(sqlite3_column_double(m_scoredMatches.get(), 1),
                sqlite3_column_int64(m_scoredMatches.get(), 0));
        if (rc != SQLITE_DONE)
            throw SqliteError(std::string("keyword search failed: ") + sqlite3_errmsg(m_db.get()));
    }
    // The pairs' own comparison does both steps, score and then id: (-1.0, 2), (-2.5, 9), (-2.5,
    // 4) come out as ids 4, 9, 2.
    std::sort(scored.begin(), scored.end());
    for (std::size_t i = offset; i < scored.size() && i < offset + kBooksPerPage; ++i)
        if (auto book = FindBookById(scored[i].second))
            result.books.push_back(std::move(*book));
    return result;
}

// Terms that extend a word follow directly after it in the index, so looking at the next term is
// enough. After "physic" comes "physics", which extends it: false. If "zinc" followed "zebra", the
// answer for "zebra" would be true. When the question cannot be settled, the answer is false.
bool CCatalogue::HasNoLongerTerm(std::string_view word)
{
    // Only plain ASCII words are spelled in the index exactly as the query spells them (lower case).
    if (!m_nextTerm || word.empty() || !std::all_of(word.begin(), word.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        }))
        return false;
    // Remembered answers stay right for the life of the object because the catalogue does not
    // change.
    if (const auto known = m_mapNoLongerTerm.find(word); known != m_mapNoLongerTerm.end())
        return known->second;

    CStatementUse use(m_nextTerm.get());
    BindText(m_nextTerm.get(), 1, word);
    const int rc = sqlite3_step(m_nextTerm.get());
    // An error is not remembered, so the next search with this word asks the index again.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return false;
    // No further row means the word sorts after the last term, so nothing can extend it.
    const bool none = rc == SQLITE_DONE || !ColumnText(m_nextTerm.get(), 0).starts_with(word);
    // Emptying the whole map keeps its memory bounded; the lost answers are simply looked up
    // again.
    if (m_mapNoLongerTerm.size() >= kMaxKnownWords)
        m_mapNoLongerTerm.clear();
    m_mapNoLongerTerm.emplace(std::string(word), none);
    return none;
}

std::optional<Book> CCatalogue::FindBookById(sqlite3_int64 id)
{
    CStatementUse use(m_bookById.get());
    sqlite3_bind_int64(m_bookById.get(), 1, id);
    if (sqlite3_step(m_bookById.get()) != SQLITE_ROW)
        return std::nullopt;
    return ReadBook(m_bookById.get());
}

// Compares with the stored text as it is. Hyphens or a ten-digit form are not converted here;
// Search normalises its input before calling.
std::optional<Book> CCatalogue::FindBook(std::string_view isbn13)
{
    CStatementUse use(m_bookByIsbn.get());
    BindText(m_bookByIsbn.get(), 1, isbn13);
    if (sqlite3_step(m_bookByIsbn.get()) != SQLITE_ROW)
        return std::nullopt;
    return ReadBook(m_bookByIsbn.get());
}

std::vector<std::uint64_t> CCatalogue::IsbnNumbers()
{
    std::vector<std::uint64_t> numbers;
    // Just a size hint: the result can be shorter than the book count, as ISBNs that IsbnNumber
    // cannot read are skipped.
    numbers.reserve(BookCount());
    // In the order of the ISBN index, which for thirteen digits each is the numbers' order.
    SqliteStatement isbns = PrepareStatement(m_db.get(), "SELECT isbn FROM books ORDER BY isbn");
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(isbns.get())) == SQLITE_ROW) {
        // Looks at SQLite's own buffer to save a copy for each book. The view is valid until the
        // next step, and the text is fetched before its length, the order SQLite asks for.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(isbns.get(), 0));
        const std::string_view isbn(
            text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(isbns.get(), 0)));
        if (const std::optional<std::uint64_t> number = IsbnNumber(isbn))
            numbers.push_back(*number);
    }
    if (rc != SQLITE_DONE)
        throw SqliteError(std::string("the catalogue's ISBNs cannot be read: ") + sqlite3_errmsg(m_db.get()));
    return numbers;
}

std::optional<std::string> CCatalogue::StoreName(std::string_view slugOrName)
{
    CStatementUse use(m_storeName.get());
    BindText(m_storeName.get(), 1, slugOrName);
    if (sqlite3_step(m_storeName.get()) != SQLITE_ROW)
        return std::nullopt;
    return ColumnText(m_storeName.get(), 0);
}

// The offers come in the order of their position. Their link stays empty, which makes the details
// document point to the local store page.
std::vector<Offer> CCatalogue::Offers(std::string_view isbn13)
{
    std::vector<Offer> offers;
    CStatementUse use(m_offersByIsbn.get());
    BindText(m_offersByIsbn.get(), 1, isbn13);
    while (sqlite3_step(m_offersByIsbn.get()) == SQLITE_ROW) {
        sqlite3_stmt* s = m_offersByIsbn.get();
        offers.push_back(Offer { ColumnText(s, 0), ColumnText(s, 1), ColumnText(s, 2), ColumnText(s, 3) });
    }
    return offers;
}

// Empty for a catalogue without works, for an unknown ISBN and for a book without a work. The book
// itself is not in the list.
std::vector<OtherEdition> CCatalogue::Editions(std::string_view isbn13)
{
    std::vector<OtherEdition> editions;
    if (!m_workOfBook)
        return editions;
    sqlite3_int64 id = 0;
    std::string work;
    EditionFacts book;
    {
        CStatementUse use(m_workOfBook.get());
        BindText(m_workOfBook.get(), 1, isbn13);
        if (sqlite3_step(m_workOfBook.get()) != SQLITE_ROW)
            return editions;
        // The values are copied out while the row is current. The id serves twice in the second
        // statement: it leaves out the book itself and finds the links stated from its side.
        id = sqlite3_column_int64(m_workOfBook.get(), 0);
        work = ColumnText(m_workOfBook.get(), 1);
        book = EditionFacts { ColumnText(m_workOfBook.get(), 2), ColumnText(m_workOfBook.get(), 3) };
    }
    CStatementUse use(m_editionsOfWork.get());
    BindText(m_editionsOfWork.get(), 1, work);
    sqlite3_bind_int64(m_editionsOfWork.get(), 2, id);
    while (sqlite3_step(m_editionsOfWork.get()) == SQLITE_ROW) {
        sqlite3_stmt* row = m_editionsOfWork.get();
        OtherEdition edition { ReadBook(row), {} };
        edition.book.work = work;
        edition.book.edition = ColumnText(row, 4);
        // A relation stated by the catalogue wins. Without one, it is derived from the labels and
        // publication texts of the two books.
        edition.relation = sqlite3_column_type(row, 5) == SQLITE_NULL ? std::string(DeriveEditionRelation(
                               book, EditionFacts { edition.book.edition, edition.book.published }))
                                                                      : ColumnText(row, 5);
        editions.push_back(std::move(edition));
    }
    // The statement has no ORDER BY, so the order comes from this sort alone.
    SortNewestFirst(editions);
    return editions;
}

std::vector<ShippingTerms> CCatalogue::ShippedTerms()
{
    std::vector<ShippingTerms> found;
    if (!m_shippedTerms)
        return found;
    CStatementUse use(m_shippedTerms.get());
    int rc;
    while ((rc = sqlite3_step(m_shippedTerms.get())) == SQLITE_ROW) {
        sqlite3_stmt* s = m_shippedTerms.get();
        found.push_back(
            ShippingTerms { ColumnText(s, 0), ColumnText(s, 1), ColumnText(s, 2), ColumnText(s, 3) });
    }
    if (rc != SQLITE_DONE)
        throw SqliteError(std::string("the shipped terms cannot be read: ") + sqlite3_errmsg(m_db.get()));
    return found;
}

// Takes the price of the store's first offer by book id and then position, not its lowest price.
// Nothing comes back for an unknown store or one without offers.
std::optional<std::string> CCatalogue::FirstShippedPrice(std::string_view slugOrName)
{
    CStatementUse use(m_firstShippedPrice.get());
    BindText(m_firstShippedPrice.get(), 1, slugOrName);
    if (sqlite3_step(m_firstShippedPrice.get()) != SQLITE_ROW)
        return std::nullopt;
    return ColumnText(m_firstShippedPrice.get(), 0);
}

// The store is matched by slug alone, unlike in StoreName, which also takes the name.
std::optional<Offer> CCatalogue::StoreOffer(std::string_view storeSlug, std::string_view isbn13)
{
    CStatementUse use(m_storeOffer.get());
    BindText(m_storeOffer.get(), 1, isbn13);
    BindText(m_storeOffer.get(), 2, storeSlug);
    if (sqlite3_step(m_storeOffer.get()) != SQLITE_ROW)
        return std::nullopt;
    sqlite3_stmt* s = m_storeOffer.get();
    return Offer { ColumnText(s, 0), ColumnText(s, 1), ColumnText(s, 2), ColumnText(s, 3) };
}

// Nothing means the book has no cover row. An empty string means there is a row whose picture is
// NULL or has no bytes.
std::optional<std::string> CCatalogue::Cover(std::string_view isbn13)
{
    CStatementUse use(m_coverByIsbn.get());
    BindText(m_coverByIsbn.get(), 1, isbn13);
    if (sqlite3_step(m_coverByIsbn.get()) != SQLITE_ROW)
        return std::nullopt;
    // SQLite gives a null pointer for an empty picture, hence the test below. The bytes are copied
    // because the pointer does not outlive the statement's current row.
    const auto* data = static_cast<const char*>(sqlite3_column_blob(m_coverByIsbn.get(), 0));
    const auto size = static_cast<std::size_t>(sqlite3_column_bytes(m_coverByIsbn.get(), 0));
    return data ? std::string(data, size) : std::string();
}

// Expects the store's name, not its slug. A count gives a row even when nothing matches, so an
// unknown store yields 0 and a missing row is an error.
std::uint64_t CCatalogue::ShippedOfferCount(std::string_view storeName)
{
    SqliteStatement count = PrepareStatement(m_db.get(),
        "SELECT count(*) FROM offers AS o JOIN stores AS s ON s.slug = o.store WHERE s.name = ?1");
    BindText(count.get(), 1, storeName);
    if (sqlite3_step(count.get()) != SQLITE_ROW)
        throw SqliteError(std::string("offer count failed: ") + sqlite3_errmsg(m_db.get()));
    return static_cast<std::uint64_t>(sqlite3_column_int64(count.get(), 0));
}

std::optional<std::string> CCatalogue::BuiltAt()
{
    SqliteStatement built = PrepareStatement(m_db.get(), "SELECT value FROM meta WHERE key = 'built_at'");
    if (sqlite3_step(built.get()) != SQLITE_ROW)
        return std::nullopt;
    return ColumnText(built.get(), 0);
}

// The left join keeps stores without offers, and coalesce turns their missing count into 0. The
// list is ordered by name.
std::vector<CCatalogue::StoreRecord> CCatalogue::Stores()
{
    // One pass over the offers for every store at once.
    SqliteStatement stores = PrepareStatement(m_db.get(),
        "SELECT s.slug, s.name, coalesce(c.n, 0) FROM stores AS s"
        " LEFT JOIN (SELECT store, count(*) AS n FROM offers GROUP BY store) AS c ON c.store = s.slug"
        " ORDER BY s.name");
    std::vector<StoreRecord> found;
    int rc;
    while ((rc = sqlite3_step(stores.get())) == SQLITE_ROW)
        found.push_back(StoreRecord { ColumnText(stores.get(), 0), ColumnText(stores.get(), 1),
            static_cast<std::uint64_t>(sqlite3_column_int64(stores.get(), 2)) });
    if (rc != SQLITE_DONE)
        throw SqliteError(std::string("the stores cannot be read: ") + sqlite3_errmsg(m_db.get()));
    return found;
}

// An empty catalogue still gives a row with 0, so having no row means the query failed.
std::uint64_t CCatalogue::BookCount()
{
    CStatementUse use(m_bookCount.get());
    if (sqlite3_step(m_bookCount.get()) != SQLITE_ROW)
        throw SqliteError(std::string("book count failed: ") + sqlite3_errmsg(m_db.get()));
    return static_cast<std::uint64_t>(sqlite3_column_int64(m_bookCount.get(), 0));
}

} // namespace folioquest
