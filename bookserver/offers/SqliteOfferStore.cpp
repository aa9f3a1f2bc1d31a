// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bookserver/offers/SqliteOfferStore.h"

#include <chrono>
#include <optional>

namespace folioquest {

namespace {

// Marks the file as ours, so that another database beside the catalogue is refused, not changed.
constexpr int kApplicationId = 0x46514F46; // "FQOF"

// A feed is one row in feeds plus a run of rowids in feed_offers, first_row to last_row. Lookups
// by ISBN join through feeds, so deleting a feeds row hides its offers at once; their range waits
// in retired_rows until DeleteRetiredRows removes them. AUTOINCREMENT keeps the id of a deleted
// feed from being given out again, so offers still waiting for removal cannot join to a newer
// feed. PrepareDatabase runs this at each start, and IF NOT EXISTS leaves existing tables as they
// are: a column changed here does not reach an existing database.
constexpr const char* kOfferSchema = R"sql(
CREATE TABLE IF NOT EXISTS feeds(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  store TEXT NOT NULL,
  imported INTEGER NOT NULL,
  first_row INTEGER,
  last_row INTEGER);
CREATE TABLE IF NOT EXISTS feed_offers(
  feed INTEGER NOT NULL,
  isbn TEXT NOT NULL,
  note TEXT NOT NULL,
  price TEXT NOT NULL,
  link TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS feed_offers_by_isbn ON feed_offers(isbn);
CREATE TABLE IF NOT EXISTS retired_rows(first_row INTEGER NOT NULL, last_row INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS store_terms(
  store TEXT PRIMARY KEY,
  shipping TEXT,
  perbook TEXT,
  freeover TEXT,
  changed INTEGER NOT NULL);
)sql";

// A store's terms, kept or (shipping NULL) forgotten, in the caller's transaction.
void WriteTerms(sqlite3* db, std::string_view store, const std::optional<ShippingTerms>& terms)
{
    // One row per store: a second write for the same store replaces all its values through the
    // upsert.
    SqliteStatement write = PrepareStatement(db,
        "INSERT INTO store_terms(store, shipping, perbook, freeover, changed) VALUES(?1, ?2, ?3, ?4, ?5)"
        " ON CONFLICT(store) DO UPDATE SET shipping = excluded.shipping, perbook = excluded.perbook,"
        " freeover = excluded.freeover, changed = excluded.changed");
    BindText(write.get(), 1, store);
    // Parameters left unbound are NULL, so without terms the row is written with shipping, perbook
    // and freeover NULL. The row must stay for ReadTerms to list the store under forgottenStores;
    // deleting it would lose that.
    if (terms) {
        BindText(write.get(), 2, terms->shipping);
        BindText(write.get(), 3, terms->perBook);
        BindText(write.get(), 4, terms->freeOver);
    }
    sqlite3_bind_int64(write.get(), 5,
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
    Step(db, write.get());
}

// Removes offers of feeds that were replaced, one range at a time, each in its own transaction.
void DeleteRetiredRows(sqlite3* db)
{
    // No order is needed: each pass takes any range that is left and deletes it, until none
    // remains.
    SqliteStatement next
        = PrepareStatement(db, "SELECT rowid, first_row, last_row FROM retired_rows LIMIT 1");
    SqliteStatement drop = PrepareStatement(db, "DELETE FROM feed_offers WHERE rowid BETWEEN ?1 AND ?2");
    SqliteStatement done = PrepareStatement(db, "DELETE FROM retired_rows WHERE rowid = ?1");
    for (;;) {
        // The write lock is taken before the range is read, so two processes cannot work on the
        // same range.
        ExecuteSql(db, "BEGIN IMMEDIATE");
        sqlite3_int64 id = 0;
        {
            CStatementUse use(next.get());
            if (sqlite3_step(next.get()) != SQLITE_ROW) {
                ExecuteSql(db, "COMMIT");
                return;
            }
            id = sqlite3_column_int64(next.get(), 0);
            CStatementUse useDrop(drop.get());
            // A range of 101 to 150 drops those 50 offers by rowid, without a search for the
            // feed's number, on which there is no index.
            sqlite3_bind_int64(drop.get(), 1, sqlite3_column_int64(next.get(), 1));
            sqlite3_bind_int64(drop.get(), 2, sqlite3_column_int64(next.get(), 2));
            Step(db, drop.get());
        }
        CStatementUse useDone(done.get());
        sqlite3_bind_int64(done.get(), 1, id);
        // The range must go in the same transaction as its offers. SQLite may hand out the highest
        // rowids again once their rows are deleted, so a range left behind could later name the
        // offers of a newer feed.
        Step(db, done.get());
        ExecuteSql(db, "COMMIT");
    }
}

// Runs action with SQLite's failures turned into the one error type of the offers interface.
template <typename Action> auto AsOfferStoreError(Action action) -> decltype(action())
{
    // Only SqliteError is translated; another exception, such as std::bad_alloc, passes through as
    // it is. The return also compiles for actions that give back nothing.
    try {
        return action();
    } catch (const SqliteError& error) {
        throw OfferStoreError(error.what());
    }
}

} // namespace

std::filesystem::path OfferStorePathFor(const std::filesystem::path& cataloguePath)
{
    std::filesystem::path path = cataloguePath;
    // Only the file name changes, the directory stays. Just the last extension is split off:
    // "books.2.sqlite" gives "books.2.offers.sqlite", and "books" without an extension gives
    // "books.offers".
    path.replace_filename(cataloguePath.stem().string() + ".offers" + cataloguePath.extension().string());
    return path;
}

// A read connection with its queries prepared once and reused for as long as it lives. It has no
// lock of its own and its statements hold the state of a running query, so one borrower at a time
// may use it; BorrowReader and ReturnReader see to that.
class CSqliteOfferStore::CReader
{
public:
    // Preparing fails when a table is missing, so the schema has to exist before the first reader
    // is made. The feed price query takes the newest feed of the store and looks up the one offer
    // at its first_row; it gives a row even when that offer does not exist, with a NULL price.
    explicit CReader(SqliteConnection db)
        : m_db(std::move(db))
        , m_begin(PrepareStatement(m_db.get(), "BEGIN"))
        , m_end(PrepareStatement(m_db.get(), "COMMIT"))
        , m_offers(PrepareStatement(m_db.get(),
              "SELECT f.store, o.note, o.price, o.link FROM feed_offers AS o JOIN feeds AS f ON f.id = o.feed"
              " WHERE o.isbn = ?1 ORDER BY o.rowid"))
        , m_stores(PrepareStatement(m_db.get(), "SELECT DISTINCT store FROM feeds"))
        , m_terms(PrepareStatement(
              m_db.get(), "SELECT store, shipping, perbook, freeover FROM store_terms ORDER BY store"))
        , m_feeds(PrepareStatement(
              m_db.get(), "SELECT store, first_row, last_row, imported FROM feeds ORDER BY store"))
        , m_feedPrice(PrepareStatement(m_db.get(),
              "SELECT (SELECT price FROM feed_offers WHERE rowid = f.first_row) FROM feeds AS f"
              " WHERE f.store = ?1 ORDER BY f.id DESC LIMIT 1"))
    {
    }

    // Sorts the rows into two lists by whether shipping is NULL, the mark WriteTerms leaves for
    // forgotten terms. A single SELECT sees one committed state, so no transaction is opened
    // around it.
    FeedTerms ReadTerms()
    {
        FeedTerms found;
        CStatementUse use(m_terms.get());
        int rc;
        while ((rc = sqlite3_step(m_terms.get())) == SQLITE_ROW) {
            sqlite3_stmt* s = m_terms.get();
            if (sqlite3_column_type(s, 1) == SQLITE_NULL)
                found.forgottenStores.push_back(ColumnText(s, 0));
            else
                found.terms.push_back(
                    ShippingTerms { ColumnText(s, 0), ColumnText(s, 1), ColumnText(s, 2), ColumnText(s, 3) });
        }
        // The loop ends on SQLITE_DONE and on errors alike; the check keeps a list cut short by an
        // error from being returned as complete.
        Check(rc);
        return found;
    }

    std::vector<FeedStatus> ReadFeeds()
    {
        std::vector<FeedStatus> found;
        CStatementUse use(m_feeds.get());
        int rc;
        while ((rc = sqlite3_step(m_feeds.get())) == SQLITE_ROW) {
            sqlite3_stmt* s = m_feeds.get();
            FeedStatus feed;
            feed.storeName = ColumnText(s, 0);
            // A feed's offers are the rows from its first to its last, written in one transaction.
            const sqlite3_int64 first = sqlite3_column_int64(s, 1);
            const sqlite3_int64 last = sqlite3_column_int64(s, 2);
            // Rows 101 to 150 count as 50 offers without reading them. A feed without offers is
            // stored with 0 and 0 and counts as 0.
            feed.offers = first > 0 && last >= first ? static_cast<std::uint64_t>(last - first + 1) : 0;
            if (sqlite3_column_type(s, 3) != SQLITE_NULL)
                feed.imported = std::chrono::sys_seconds(std::chrono::seconds(sqlite3_column_int64(s, 3)));
            found.push_back(std::move(feed));
        }
        Check(rc);
        return found;
    }

    // Tells three cases apart: no row means the store has no feed and hasFeed keeps its initial
    // value; a row with NULL means a feed without offers, as its first_row of 0 matches no offer;
    // otherwise the price of the feed's first offer is returned as text.
    FeedPriceSample ReadFeedPrice(std::string_view store)
    {
        FeedPriceSample sample;
        CStatementUse use(m_feedPrice.get());
        BindText(m_feedPrice.get(), 1, store);
        const int rc = sqlite3_step(m_feedPrice.get());
        if (rc == SQLITE_ROW) {
            sample.hasFeed = true;
            if (sqlite3_column_type(m_feedPrice.get(), 0) != SQLITE_NULL)
                sample.firstPrice = ColumnText(m_feedPrice.get(), 0);
        } else {
            // Reaching the end without a row is a valid answer here and passes the check; anything
            // else throws.
            Check(rc);
        }
        return sample;
    }

    // Offers come in rowid order, the order in which the imports added them. feedStores also names
    // stores whose feed has no offer for this ISBN, so a caller can tell such a store from one
    // without a feed.
    FeedOffers Read(std::string_view isbn13)
    {
        FeedOffers found;
        // One read transaction: the offers and the stores come from the same committed feeds.
        Step(m_begin.get());
        try {
            {
                CStatementUse use(m_offers.get());
                BindText(m_offers.get(), 1, isbn13);
                int rc;
                while ((rc = sqlite3_step(m_offers.get())) == SQLITE_ROW) {
                    sqlite3_stmt* s = m_offers.get();
                    Offer offer;
                    offer.storeName = ColumnText(s, 0);
                    offer.note = ColumnText(s, 1);
                    offer.price = ColumnText(s, 2);
                    offer.link = ColumnText(s, 3);
                    found.offers.push_back(std::move(offer));
                }
                Check(rc);
            }
            {
                CStatementUse use(m_stores.get());
                int rc;
                while ((rc = sqlite3_step(m_stores.get())) == SQLITE_ROW)
                    found.feedStores.push_back(ColumnText(m_stores.get(), 0));
                Check(rc);
            }
        } catch (...) {
            // The exception already holds SQLite's message, which this call would overwrite. Its
            // own result is ignored so that the first failure is the one reported.
            sqlite3_exec(m_db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
        Step(m_end.get());
        return found;
    }

private:
    // Takes the message of the connection's latest call, so it has to run before anything else
    // uses m_db.
    void Check(int rc)
    {
        if (rc != SQLITE_DONE)
            throw SqliteError(std::string("the feed offers cannot be read: ") + sqlite3_errmsg(m_db.get()));
    }
    void Step(sqlite3_stmt* statement)
    {
        const int rc = sqlite3_step(statement);
        // Reset comes before the result is looked at, so the statement can run again even after a
        // failure; the error of the failed step is still there for Check.
        sqlite3_reset(statement);
        if (rc != SQLITE_DONE)
            Check(rc);
    }

    // Declared before the statements: members are built in this order and destroyed in reverse, so
    // the statements are prepared on an open connection and finalised before it closes.
    SqliteConnection m_db;
    SqliteStatement m_begin;
    SqliteStatement m_end;
    SqliteStatement m_offers;
    SqliteStatement m_stores;
    SqliteStatement m_terms;
    SqliteStatement m_feeds;
    SqliteStatement m_feedPrice;
};

// One import on a connection of its own. A write transaction stays open from the constructor until
// Commit, so readers keep seeing the old feed, and other writers to the database wait meanwhile. A
// writer destroyed without a successful Commit rolls everything back and the store keeps its
// earlier feed.
class CSqliteOfferStore::CWriter : public COfferFeedWriter
{
public:
    CWriter(SqliteConnection connection, std::string_view storeName)
        : m_db(std::move(connection))
        , m_store(storeName)
    {
        sqlite3* db = m_db.get();
        // What an earlier replacement left to remove goes first, outside the new feed's transaction.
        DeleteRetiredRows(db);
        ExecuteSql(db, "BEGIN IMMEDIATE");
        // Set only once the transaction exists. When a later line of the constructor throws, the
        // destructor does not run, and closing the connection undoes the transaction instead.
        m_bOpen = true;
        SqliteStatement feed = PrepareStatement(db, "INSERT INTO feeds(store, imported) VALUES(?1, ?2)");
        BindText(feed.get(), 1, m_store);
        sqlite3_bind_int64(feed.get(), 2,
            std::chrono::duration_cast<std::chrono::seconds>(
                std::chrono::system_clock::now().time_since_epoch())
                .count());
        Step(db, feed.get());
        // Has to be read before the first offer is added, as each insert into feed_offers changes
        // the value.
        m_nFeed = sqlite3_last_insert_rowid(db);
        m_insert = PrepareStatement(
            db, "INSERT INTO feed_offers(feed, isbn, note, price, link) VALUES(?1, ?2, ?3, ?4, ?5)");
        // A binding survives sqlite3_reset, so the feed number is bound once and Insert binds only
        // parameters 2 to 5.
        sqlite3_bind_int64(m_insert.get(), 1, m_nFeed);
    }

    ~CWriter() override
    {
        // The insert statement is finalised before the rollback. After a successful Switch m_bOpen
        // is false and there is nothing to undo.
        m_insert.reset();
        if (m_bOpen)
            sqlite3_exec(m_db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    }

    void Add(const FeedOffer& offer) override
    {
        AsOfferStoreError([&] { Insert(offer); });
    }

    void Commit() override
    {
        AsOfferStoreError([&] { Switch(); });
    }

    // Kept in memory until Commit, which writes them under m_store in the same transaction as the
    // feed. When this is not called, the store's saved terms stay untouched.
    void SetTerms(const ShippingTerms& terms) override { m_terms = terms; }

private:
    void Insert(const FeedOffer& offer)
    {
        sqlite3_stmt* s = m_insert.get();
        // SQLITE_STATIC makes no copy of the text, which saves work for each offer. It holds
        // because the step below runs while offer is still alive; afterwards the bindings are
        // stale, so all four must be bound again before the next step.
        sqlite3_bind_text(s, 2, offer.isbn.data(), static_cast<int>(offer.isbn.size()), SQLITE_STATIC);
        sqlite3_bind_text(s, 3, offer.note.data(), static_cast<int>(offer.note.size()), SQLITE_STATIC);
        sqlite3_bind_text(s, 4, offer.price.data(), static_cast<int>(offer.price.size()), SQLITE_STATIC);
        sqlite3_bind_text(s, 5, offer.link.data(), static_cast<int>(offer.link.size()), SQLITE_STATIC);
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        if (rc != SQLITE_DONE)
            throw SqliteError(
                std::string("the feed offers cannot be written: ") + sqlite3_errmsg(m_db.get()));
        // The write lock held since BEGIN IMMEDIATE keeps other writers' rows out, so the rowids
        // of one feed follow each other: offers added as 101, 102 and 103 leave 101 and 103 here.
        // Zero can mean "no offer yet" because the rowids SQLite assigns here start at 1.
        const sqlite3_int64 row = sqlite3_last_insert_rowid(m_db.get());
        if (m_nFirstRow == 0)
            m_nFirstRow = row;
        m_nLastRow = row;
    }

    // Makes the new feed the store's only one, in the transaction open since the constructor. The
    // steps up to COMMIT take effect together or not at all.
    void Switch()
    {
        sqlite3* db = m_db.get();
        m_insert.reset();
        // A feed without offers stores 0 and 0, which the counts read as empty and the query below
        // leaves out with first_row > 0.
        SqliteStatement range
            = PrepareStatement(db, "UPDATE feeds SET first_row = ?2, last_row = ?3 WHERE id = ?1");
        sqlite3_bind_int64(range.get(), 1, m_nFeed);
        sqlite3_bind_int64(range.get(), 2, m_nFirstRow);
        sqlite3_bind_int64(range.get(), 3, m_nLastRow);
        Step(db, range.get());
        // The store's earlier feeds go; their offers are marked for removal after the switch.
        SqliteStatement retire = PrepareStatement(db,
            "INSERT INTO retired_rows(first_row, last_row) SELECT first_row, last_row FROM feeds"
            " WHERE store = ?1 AND id <> ?2 AND first_row > 0");
        BindText(retire.get(), 1, m_store);
        sqlite3_bind_int64(retire.get(), 2, m_nFeed);
        Step(db, retire.get());
        // Must follow the copy into retired_rows: the feeds rows are the only record of which
        // offers belonged to the old feeds.
        SqliteStatement old = PrepareStatement(db, "DELETE FROM feeds WHERE store = ?1 AND id <> ?2");
        BindText(old.get(), 1, m_store);
        sqlite3_bind_int64(old.get(), 2, m_nFeed);
        Step(db, old.get());
        if (m_terms)
            WriteTerms(db, m_store, m_terms);
        ExecuteSql(db, "COMMIT");
        // Cleared only after COMMIT succeeded; when it throws, the destructor still rolls back.
        m_bOpen = false;
        // The old offers are already invisible (their feed is gone); removing them can wait for the next
        // import when it fails here.
        try {
            DeleteRetiredRows(db);
        } catch (const SqliteError&) {
            // A failed pass may have left its own transaction open. The new feed is committed by
            // now, so the failure is not passed on and the import counts as done.
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }

    // Declared before m_insert, so that the statement is gone before the connection closes.
    SqliteConnection m_db;
    std::string m_store;
    SqliteStatement m_insert;
    sqlite3_int64 m_nFeed = 0;
    // Both stay 0 until the first offer is added.
    sqlite3_int64 m_nFirstRow = 0;
    sqlite3_int64 m_nLastRow = 0;
    bool m_bOpen = false;
    std::optional<ShippingTerms> m_terms;
};

CSqliteOfferStore::CSqliteOfferStore(std::filesystem::path path)
    : m_path(std::move(path))
{
    AsOfferStoreError([this] { PrepareDatabase(); });
}

CSqliteOfferStore::~CSqliteOfferStore() = default;

void CSqliteOfferStore::PrepareDatabase()
{
    SqliteConnection db = OpenConnection();
    const int applicationId = QueryInt(db.get(), "PRAGMA application_id");
    const int tables = QueryInt(db.get(), "SELECT count(*) FROM sqlite_master");
    // Checked before anything is written. A new file has id 0 and no tables and is accepted; id 0
    // with 3 tables is somebody else's database and is refused, as is another application's id
    // even without tables.
    if (applicationId != kApplicationId && (applicationId != 0 || tables != 0))
        throw SqliteError(m_path.string() + " is not a database of feed offers");
    // SQLite cannot switch to WAL inside a transaction, so this precedes BEGIN. The mode is stored
    // in the file and holds for later connections too.
    ExecuteSql(db.get(), "PRAGMA journal_mode = WAL");
    ExecuteSql(db.get(), "BEGIN IMMEDIATE");
    try {
        ExecuteSql(db.get(), kOfferSchema);
        ExecuteSql(db.get(), ("PRAGMA application_id = " + std::to_string(kApplicationId)).c_str());
        ExecuteSql(db.get(), "COMMIT");
    } catch (...) {
        sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    // The connection used for the setup becomes the first idle reader. No lock is taken, as only
    // the constructor calls this method.
    m_arrIdle.push_back(std::make_unique<CReader>(std::move(db)));
}

SqliteConnection CSqliteOfferStore::OpenConnection() const
{
    sqlite3* db = nullptr;
    // With NOMUTEX SQLite does not serialise calls on the connection, so it must not be used by
    // two threads at once.
    const int rc = sqlite3_open_v2(m_path.string().c_str(), &db,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // SQLite can return a handle even when opening fails, and it has to be closed as well, so it
    // gets its owner before rc is checked.
    SqliteConnection owned(db);
    if (rc != SQLITE_OK)
        throw SqliteError("cannot open " + m_path.string() + ": " + sqlite3_errstr(rc));
    // In milliseconds: a connection that finds the database locked retries for up to 10 seconds
    // before its call fails.
    sqlite3_busy_timeout(db, 10000);
    return owned;
}

// Takes the most recently returned reader, or opens another when all are in use. There is no upper
// limit: 5 reads at the same moment use 5 connections. Opening happens after the lock is released,
// so it does not hold up other requests.
std::unique_ptr<CSqliteOfferStore::CReader> CSqliteOfferStore::BorrowReader()
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_arrIdle.empty()) {
            auto reader = std::move(m_arrIdle.back());
            m_arrIdle.pop_back();
            return reader;
        }
    }
    return std::make_unique<CReader>(OpenConnection());
}

void CSqliteOfferStore::ReturnReader(std::unique_ptr<CReader> reader)
{
    std::lock_guard lock(m_mutex);
    m_arrIdle.push_back(std::move(reader));
}

FeedOffers CSqliteOfferStore::OffersFor(std::string_view isbn13)
{
    return AsOfferStoreError([&] {
        std::unique_ptr<CReader> reader = BorrowReader();
        FeedOffers found = reader->Read(isbn13);
        // Not reached when the read throws: the reader is then destroyed with its connection, so
        // one that failed does not go back among the idle ones. Terms, FeedPrice and Feeds work
        // the same way.
        ReturnReader(std::move(reader));
        return found;
    });
}

// A store without a feed gives nullopt, a store whose feed has no offers gives 0. The number comes
// from the row range, so a large feed costs no more than a small one.
std::optional<std::uint64_t> CSqliteOfferStore::FeedOfferCount(std::string_view storeName)
{
    return AsOfferStoreError([&]() -> std::optional<std::uint64_t> {
        SqliteConnection db = OpenConnection();
        // A feed's offers are the rows from its first to its last, written in one transaction.
        SqliteStatement feed = PrepareStatement(
            db.get(), "SELECT first_row, last_row FROM feeds WHERE store = ?1 ORDER BY id DESC LIMIT 1");
        BindText(feed.get(), 1, storeName);
        if (!Step(db.get(), feed.get()))
            return std::nullopt;
        const sqlite3_int64 first = sqlite3_column_int64(feed.get(), 0);
        const sqlite3_int64 last = sqlite3_column_int64(feed.get(), 1);
        return first > 0 && last >= first ? static_cast<std::uint64_t>(last - first + 1) : 0;
    });
}

FeedTerms CSqliteOfferStore::Terms()
{
    return AsOfferStoreError([&] {
        std::unique_ptr<CReader> reader = BorrowReader();
        FeedTerms found = reader->ReadTerms();
        ReturnReader(std::move(reader));
        return found;
    });
}

FeedPriceSample CSqliteOfferStore::FeedPrice(std::string_view storeName)
{
    return AsOfferStoreError([&] {
        std::unique_ptr<CReader> reader = BorrowReader();
        FeedPriceSample sample = reader->ReadFeedPrice(storeName);
        ReturnReader(std::move(reader));
        return sample;
    });
}

std::vector<FeedStatus> CSqliteOfferStore::Feeds()
{
    return AsOfferStoreError([&] {
        std::unique_ptr<CReader> reader = BorrowReader();
        std::vector<FeedStatus> found = reader->ReadFeeds();
        ReturnReader(std::move(reader));
        return found;
    });
}

void CSqliteOfferStore::SetTerms(std::string_view storeName, const std::optional<ShippingTerms>& terms)
{
    AsOfferStoreError([&] {
        SqliteConnection db = OpenConnection();
        // An import holds the write lock from BeginFeed to Commit. Terms set meanwhile wait for
        // it, and fail when the connection's 10 seconds run out first.
        ExecuteSql(db.get(), "BEGIN IMMEDIATE");
        try {
            WriteTerms(db.get(), storeName, terms);
            ExecuteSql(db.get(), "COMMIT");
        } catch (...) {
            sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    });
}

std::unique_ptr<COfferFeedWriter> CSqliteOfferStore::BeginFeed(std::string_view storeName)
{
    return AsOfferStoreError([&]() -> std::unique_ptr<COfferFeedWriter> {
        // A connection of its own keeps the settings below and the long transaction away from the
        // idle readers. A negative cache size is in KiB, so 262144 allows 256 MiB.
        SqliteConnection db = OpenConnection();
        // A large feed touches much of the index: keep it in memory while the transaction runs.
        ExecuteSql(db.get(), "PRAGMA cache_size = -262144; PRAGMA synchronous = NORMAL");
        return std::make_unique<CWriter>(std::move(db), storeName);
    });
}

} // namespace folioquest
