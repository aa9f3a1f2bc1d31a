// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bookserver/catalogue/CatalogueBuilder.h"

#include "service/AsciiText.h"
#include "service/UtcTime.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>

namespace folioquest {

namespace {

// Fills a new SQLite catalogue inside one long transaction in a temporary file. The constructor
// runs this schema, whose last statement opens the transaction, and prepares the inserts that the
// adding methods bind and pass to StepDone, which turns a failure into an exception. Books must be
// added before the links between them, because a link looks up both ISBNs in books. Finish derives
// the common words from the finished keyword index, commits, closes and renames the file; a
// builder destroyed before that deletes it. With the journal off, a failed build is thrown away,
// not rolled back.
constexpr const char* kSchema = R"sql(
PRAGMA journal_mode = OFF;
PRAGMA synchronous = OFF;
PRAGMA page_size = 4096;
CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID;
CREATE TABLE stores(slug TEXT PRIMARY KEY, name TEXT NOT NULL) WITHOUT ROWID;
CREATE TABLE books(
  id INTEGER PRIMARY KEY,
  isbn TEXT NOT NULL UNIQUE,
  title TEXT NOT NULL,
  authors TEXT NOT NULL,
  published TEXT NOT NULL);
CREATE TABLE offers(
  book_id INTEGER NOT NULL REFERENCES books(id),
  position INTEGER NOT NULL,
  store TEXT NOT NULL REFERENCES stores(slug),
  note TEXT NOT NULL,
  price TEXT NOT NULL,
  PRIMARY KEY(book_id, position)) WITHOUT ROWID;
CREATE TABLE store_terms(
  store TEXT PRIMARY KEY REFERENCES stores(slug),
  shipping TEXT NOT NULL,
  perbook TEXT NOT NULL,
  freeover TEXT NOT NULL) WITHOUT ROWID;
CREATE TABLE covers(book_id INTEGER PRIMARY KEY REFERENCES books(id), jpeg BLOB NOT NULL);
CREATE TABLE common_words(term TEXT PRIMARY KEY) WITHOUT ROWID;
CREATE TABLE works(book_id INTEGER PRIMARY KEY REFERENCES books(id), work TEXT NOT NULL, edition TEXT NOT NULL);
CREATE INDEX works_by_work ON works(work);
CREATE TABLE edition_links(
  book_id INTEGER NOT NULL REFERENCES books(id),
  other_id INTEGER NOT NULL REFERENCES books(id),
  relation TEXT NOT NULL,
  PRIMARY KEY(book_id, other_id)) WITHOUT ROWID;
CREATE VIRTUAL TABLE books_fts USING fts5(
  title, authors, content='books', content_rowid='id',
  tokenize='unicode61 remove_diacritics 2', prefix='2 3');
INSERT INTO books_fts(books_fts, rank) VALUES('rank', 'bm25(10.0, 4.0)');
BEGIN;
)sql";

// Staying in the target's directory keeps the later rename within one file system. For "books.db"
// and the draws 12 and 345 the name is "books.db.building-12345", so two builds of one target are
// very unlikely to collide.
std::filesystem::path TemporaryBeside(const std::filesystem::path& target)
{
    std::random_device random;
    auto name = target.filename();
    name += ".building-" + std::to_string(random()) + std::to_string(random());
    return target.parent_path() / name;
}

void StepDone(sqlite3* db, sqlite3_stmt* statement)
{
    // The reset comes before the check so the statement can be bound again even after a failure;
    // sqlite3_errmsg still describes the failed step. Bindings survive a reset, so callers bind
    // every parameter anew for each row.
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    if (rc != SQLITE_DONE)
        throw SqliteError(std::string("cannot write the catalogue: ") + sqlite3_errmsg(db));
}

std::chrono::system_clock::time_point BuildTime()
{
    const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
    // The length limit keeps the number within what std::stoll can hold. A variable that is unset,
    // empty, longer than twelve characters or refused by IsDigits falls through to the clock.
    if (epoch && *epoch && std::strlen(epoch) <= 12 && IsDigits(epoch))
        return std::chrono::system_clock::time_point(std::chrono::seconds(std::stoll(epoch)));
    return std::chrono::system_clock::now();
}

} // namespace

CCatalogueBuilder::CCatalogueBuilder(
    std::filesystem::path target, std::string_view kind, std::string_view version)
    : m_target(std::move(target))
    , m_temporary(TemporaryBeside(m_target))
{
    // A bare file name has an empty parent path, for which there is no directory to create.
    if (m_target.has_parent_path())
        std::filesystem::create_directories(m_target.parent_path());
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(m_temporary.string().c_str(), &db,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // SQLite usually hands back a handle even when opening fails, and it must still be closed, so
    // m_db takes it before rc is checked.
    m_db.reset(db);
    if (rc != SQLITE_OK)
        throw SqliteError("cannot create the catalogue " + m_temporary.string() + ": " + sqlite3_errstr(rc));
    ExecuteSql(db, kSchema);

    m_insertStore = PrepareStatement(db, "INSERT INTO stores(slug, name) VALUES(?1, ?2)");
    m_insertTerms = PrepareStatement(
        db, "INSERT INTO store_terms(store, shipping, perbook, freeover) VALUES(?1, ?2, ?3, ?4)");
    m_insertBook
        = PrepareStatement(db, "INSERT INTO books(isbn, title, authors, published) VALUES(?1, ?2, ?3, ?4)");
    // books_fts keeps no text of its own (content='books'), so inserting a book does not index it;
    // AddBook has to do that through this statement.
    m_insertIndex = PrepareStatement(db, "INSERT INTO books_fts(rowid, title, authors) VALUES(?1, ?2, ?3)");
    m_insertOffer = PrepareStatement(
        db, "INSERT INTO offers(book_id, position, store, note, price) VALUES(?1, ?2, ?3, ?4, ?5)");
    m_insertCover = PrepareStatement(db, "INSERT INTO covers(book_id, jpeg) VALUES(?1, ?2)");
    m_insertWork = PrepareStatement(db, "INSERT INTO works(book_id, work, edition) VALUES(?1, ?2, ?3)");
    // A link between books the catalogue does not hold inserts nothing.
    m_insertLink = PrepareStatement(db,
        "INSERT OR REPLACE INTO edition_links(book_id, other_id, relation)"
        " SELECT a.id, b.id, ?3 FROM books AS a, books AS b WHERE a.isbn = ?1 AND b.isbn = ?2 AND a.id <> "
        "b.id");

    auto meta = PrepareStatement(db, "INSERT INTO meta(key, value) VALUES(?1, ?2)");
    BindText(meta.get(), 1, "kind");
    BindText(meta.get(), 2, kind);
    StepDone(db, meta.get());
    BindText(meta.get(), 1, "version");
    BindText(meta.get(), 2, version);
    StepDone(db, meta.get());
    BindText(meta.get(), 1, "built_at");
    BindText(meta.get(), 2, UtcTimeText(BuildTime()));
    StepDone(db, meta.get());
}

CCatalogueBuilder::~CCatalogueBuilder()
{
    if (m_bFinished)
        return;
    // Members would be destroyed only after this body, so the statements and then the connection
    // are released by hand to close the file before it is removed. The error_code overload keeps a
    // failed removal from throwing out of the destructor.
    m_insertStore.reset();
    m_insertTerms.reset();
    m_insertBook.reset();
    m_insertIndex.reset();
    m_insertOffer.reset();
    m_insertCover.reset();
    m_insertWork.reset();
    m_insertLink.reset();
    m_db.reset();
    std::error_code ec;
    std::filesystem::remove(m_temporary, ec);
}

void CCatalogueBuilder::AddStore(std::string_view slug, std::string_view name)
{
    // The slug is the primary key, so adding the same store twice throws.
    BindText(m_insertStore.get(), 1, slug);
    BindText(m_insertStore.get(), 2, name);
    StepDone(m_db.get(), m_insertStore.get());
}

void CCatalogueBuilder::SetStoreTerms(std::string_view slug, const ShippingTerms& terms)
{
    BindText(m_insertTerms.get(), 1, slug);
    BindText(m_insertTerms.get(), 2, terms.shipping);
    BindText(m_insertTerms.get(), 3, terms.perBook);
    BindText(m_insertTerms.get(), 4, terms.freeOver);
    StepDone(m_db.get(), m_insertTerms.get());
}

void CCatalogueBuilder::AddBook(
    const Book& book, const std::vector<Offer>& offers, std::string_view coverJpeg)
{
    sqlite3* db = m_db.get();
    BindText(m_insertBook.get(), 1, book.isbn);
    BindText(m_insertBook.get(), 2, book.title);
    BindText(m_insertBook.get(), 3, book.authors);
    BindText(m_insertBook.get(), 4, book.published);
    StepDone(db, m_insertBook.get());
    // Read straight after the book's insert, before another insert can change it. This id ties the
    // index entry, offers, work and cover to the book. A repeated ISBN has already thrown by now.
    const sqlite3_int64 id = sqlite3_last_insert_rowid(db);

    sqlite3_bind_int64(m_insertIndex.get(), 1, id);
    BindText(m_insertIndex.get(), 2, book.title);
    BindText(m_insertIndex.get(), 3, book.authors);
    StepDone(db, m_insertIndex.get());

    // Three offers get positions 0, 1 and 2. The key is book and position, so one store may appear
    // more than once for a book.
    int position = 0;
    for (const Offer& offer : offers) {
        sqlite3_bind_int64(m_insertOffer.get(), 1, id);
        sqlite3_bind_int(m_insertOffer.get(), 2, position++);
        BindText(m_insertOffer.get(), 3, offer.storeSlug);
        BindText(m_insertOffer.get(), 4, offer.note);
        BindText(m_insertOffer.get(), 5, offer.price);
        StepDone(db, m_insertOffer.get());
    }

    if (!book.work.empty()) {
        sqlite3_bind_int64(m_insertWork.get(), 1, id);
        BindText(m_insertWork.get(), 2, book.work);
        BindText(m_insertWork.get(), 3, book.edition);
        StepDone(db, m_insertWork.get());
    }

    if (!coverJpeg.empty()) {
        sqlite3_bind_int64(m_insertCover.get(), 1, id);
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the binding left after the step does
        // not point into the caller's buffer.
        sqlite3_bind_blob(
            m_insertCover.get(), 2, coverJpeg.data(), static_cast<int>(coverJpeg.size()), SQLITE_TRANSIENT);
        StepDone(db, m_insertCover.get());
    }
}

void CCatalogueBuilder::AddEditionLink(const EditionLink& link)
{
    // The link has a direction: one from A to B and one from B to A are separate rows. A book
    // linked to itself inserts nothing.
    BindText(m_insertLink.get(), 1, link.isbn);
    BindText(m_insertLink.get(), 2, link.other);
    BindText(m_insertLink.get(), 3, link.relation);
    StepDone(m_db.get(), m_insertLink.get());
}

void CCatalogueBuilder::Finish()
{
    sqlite3* db = m_db.get();
    ExecuteSql(db,
        "INSERT INTO books_fts(books_fts) VALUES('optimize');"
        "CREATE VIRTUAL TABLE temp.vocabulary USING fts5vocab(main, books_fts, 'row');");
    // In the 'row' form of fts5vocab, doc is the number of books holding a term: with the limit at
    // 20000, a term in 20000 books is kept and one in 19999 is not.
    const std::string common = "INSERT INTO common_words(term) SELECT term FROM temp.vocabulary WHERE doc >= "
        + std::to_string(kCommonWordBooks) + ";";
    ExecuteSql(db, common.c_str());
    ExecuteSql(db, "DROP TABLE temp.vocabulary; COMMIT; ANALYZE;");
    // sqlite3_close refuses while statements are open, so they go first; nothing can be added
    // after this. Releasing m_db lets the result of the close be checked.
    m_insertStore.reset();
    m_insertTerms.reset();
    m_insertBook.reset();
    m_insertIndex.reset();
    m_insertOffer.reset();
    m_insertCover.reset();
    m_insertWork.reset();
    m_insertLink.reset();
    if (sqlite3_close(m_db.release()) != SQLITE_OK)
        throw SqliteError("cannot close the new catalogue");
    std::filesystem::rename(m_temporary, m_target);
    // Set only after the rename, so if that throws, the destructor still removes the temporary
    // file.
    m_bFinished = true;
}

} // namespace folioquest
