// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PriceMemory.h"

#include "FileReplace.h"
#include "PercentEncoding.h"
#include "SqliteHandles.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>
#include <tuple>

namespace folioquest {

namespace {

// Marks the file as a price memory: any other database under the name counts as damage.
constexpr int kApplicationId = 0x46515052; // "FQPR"
// OpenChecked writes this number into a new file and accepts only a file that carries exactly it.
// Raising it would make existing files count as damage, so tables that came later are added with
// CREATE TABLE IF NOT EXISTS while the number stays.
constexpr int kSchemaVersion = 1;

// AUTOINCREMENT gives looks rising ids, so the order of ids is the order of recording. An offer
// points to its look by number only, with no foreign key, so whoever deletes a look must delete
// its offers too.
constexpr const char* kSchema = R"sql(
CREATE TABLE looks(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  isbn TEXT NOT NULL,
  seen INTEGER NOT NULL);
CREATE INDEX looks_by_isbn ON looks(isbn, id);
CREATE TABLE offers(
  look INTEGER NOT NULL,
  position INTEGER NOT NULL,
  store TEXT NOT NULL,
  note TEXT NOT NULL,
  price TEXT NOT NULL,
  cents INTEGER,
  currency TEXT,
  link TEXT NOT NULL,
  PRIMARY KEY(look, position)) WITHOUT ROWID;
)sql";

// Added after the first files were made: created on open when missing, so older files keep working.
constexpr const char* kTargetsSchema = R"sql(
CREATE TABLE IF NOT EXISTS targets(
  isbn TEXT PRIMARY KEY,
  cents INTEGER NOT NULL,
  currency TEXT NOT NULL) WITHOUT ROWID;
)sql";

// The plan's tables came later still; a file only read may not have them yet.
constexpr const char* kPlanSchema = R"sql(
CREATE TABLE IF NOT EXISTS store_terms(
  position INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  shipping TEXT NOT NULL,
  perbook TEXT NOT NULL,
  freeover TEXT);
CREATE TABLE IF NOT EXISTS left_out_of_plan(isbn TEXT PRIMARY KEY) WITHOUT ROWID;
)sql";

// The count gives one row even when nothing matches, so the answer lies in its value. The readers
// of the plan's tables ask this first, because a read-only open creates no tables.
bool HasTable(sqlite3* db, std::string_view name)
{
    const SqliteStatement select
        = PrepareStatement(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?1");
    BindText(select.get(), 1, name);
    return Step(db, select.get()) && sqlite3_column_int64(select.get(), 0) > 0;
}

// Tells damage from passing trouble such as a lock or a full disk, which must not cost the user
// the file.
bool IsDamage(int code)
{
    // An extended result code carries its primary code in the low byte: SQLITE_CORRUPT_INDEX is
    // 779, and 779 & 0xFF gives 11, SQLITE_CORRUPT.
    const int primary = code & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Rolls back unless committed.
class CTransaction
{
public:
    // Writers pass BEGIN IMMEDIATE to take the write lock at the start; readers pass plain BEGIN.
    // Should this throw, the destructor does not run, so nothing is rolled back that never began.
    CTransaction(sqlite3* db, const char* begin)
        : m_pDb(db)
    {
        ExecuteSql(db, begin);
    }
    ~CTransaction()
    {
        // The result is ignored on purpose: this may run while an SqliteError is on its way up,
        // and a second exception would end the program.
        if (!m_bDone)
            sqlite3_exec(m_pDb, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    CTransaction(const CTransaction&) = delete;
    CTransaction& operator=(const CTransaction&) = delete;
    void Commit()
    {
        // The flag is set only once COMMIT has gone through; when it throws, the transaction is
        // still rolled back.
        ExecuteSql(m_pDb, "COMMIT");
        m_bDone = true;
    }

private:
    sqlite3* m_pDb;
    bool m_bDone = false;
};

// Runs the caller's prepared statement for one look. The column numbers below follow the SELECT in
// CLookReader (store, note, price, cents, currency, link), so the two must change together.
std::vector<SeenOffer> ReadLookOffers(sqlite3* db, sqlite3_stmt* offers, std::int64_t look)
{
    std::vector<SeenOffer> seen;
    const CStatementUse use(offers);
    sqlite3_bind_int64(offers, 1, look);
    while (Step(db, offers)) {
        SeenOffer offer;
        offer.store = ColumnText(offers, 0);
        offer.note = ColumnText(offers, 1);
        // The wording is kept even when no valid price goes with it, so an offer can have a
        // priceText and an empty price.
        offer.priceText = ColumnText(offers, 2);
        // A price kept before zero prices and unknown currencies were refused is read as none.
        if (sqlite3_column_type(offers, 3) != SQLITE_NULL)
            if (Price price { ColumnText(offers, 4), sqlite3_column_int64(offers, 3) }; IsOfferPrice(price))
                offer.price = std::move(price);
        offer.link = ColumnText(offers, 5);
        seen.push_back(std::move(offer));
    }
    return seen;
}

// Reads every look kept of a book, oldest first, with its offers.
class CLookReader
{
public:
    explicit CLookReader(sqlite3* db)
        : m_pDb(db)
        , m_looks(PrepareStatement(db, "SELECT id, seen FROM looks WHERE isbn = ?1 ORDER BY id"))
        , m_offers(PrepareStatement(db,
              "SELECT store, note, price, cents, currency, link FROM offers WHERE look = ?1 ORDER BY "
              "position"))
    {
    }

    // The outer statement is still stepping while the inner one runs for each of its rows, which
    // is why there are two. An unknown book gives an empty list. Callers open a transaction around
    // this, so that the looks and their offers come from the same state of the file.
    std::vector<RecordedLook> Read(std::string_view isbn) const
    {
        std::vector<RecordedLook> looks;
        const CStatementUse use(m_looks.get());
        BindText(m_looks.get(), 1, isbn);
        while (Step(m_pDb, m_looks.get()))
            looks.push_back({ sqlite3_column_int64(m_looks.get(), 1),
                ReadLookOffers(m_pDb, m_offers.get(), sqlite3_column_int64(m_looks.get(), 0)) });
        return looks;
    }

private:
    sqlite3* m_pDb;
    SqliteStatement m_looks;
    SqliteStatement m_offers;
};

constexpr std::int64_t kSecondsPerDay = 24 * 60 * 60;

// Weeks start on Monday, 00:00 UTC (1 January 1970 was a Thursday).
std::int64_t WeekOf(std::int64_t seen)
{
    constexpr std::int64_t kWeek = 7 * kSecondsPerDay;
    // Moves the start of week 0 back from Thursday 1 January 1970 to Monday 29 December 1969.
    // Monday 5 January is second 345600; plus 259200 that is 604800, exactly one week, so it
    // begins week 1.
    const std::int64_t shifted = seen + 3 * kSecondsPerDay;
    // Integer division cuts toward zero, which would put the week before the start into week 0 as
    // well. The second branch rounds down instead: -1 gives -((1 + 604799) / 604800) = -1.
    return shifted >= 0 ? shifted / kWeek : -((-shifted + kWeek - 1) / kWeek);
}

// Of a book's looks before `before`, keeps per week the cheapest look of each condition and currency
// (the earliest of equal ones) and drops the rest with their offers. Which conditions count may change
// later, so the cheapest of each is kept, not the cheapest as the rules count today.
class CThinning
{
public:
    // The LEFT JOIN also returns looks without offers, with NULL in the offer columns, so that
    // they can be dropped too. The order by id lets the earliest of equally cheap looks win.
    explicit CThinning(sqlite3* db)
        : m_pDb(db)
        , m_select(PrepareStatement(db,
              "SELECT looks.id, looks.seen, offers.note, offers.cents, offers.currency FROM looks"
              " LEFT JOIN offers ON offers.look = looks.id WHERE looks.isbn = ?1 AND looks.seen < ?2"
              " ORDER BY looks.id"))
        , m_dropOffers(PrepareStatement(db, "DELETE FROM offers WHERE look = ?1"))
        , m_dropLook(PrepareStatement(db, "DELETE FROM looks WHERE id = ?1"))
    {
    }

    // First finds what to keep, then deletes the rest; it opens no transaction of its own and
    // relies on the caller's. If one week holds look 1 with $20 new and $12 used, look 2 with $18
    // new and look 3 with $25 new, looks 1 and 2 stay and look 3 goes. A look seen exactly at
    // `before` is not touched.
    void Thin(std::string_view isbn, std::int64_t before)
    {
        struct Best
        {
            std::int64_t cents = 0;
            std::int64_t look = 0;
        };
        std::map<std::int64_t, std::int64_t> weekOfLook;
        std::map<std::tuple<std::int64_t, int, std::string>, Best> best;
        {
            // The select is used only inside this block, so it is finished before the deletes
            // below change the tables it reads.
            sqlite3_stmt* select = m_select.get();
            const CStatementUse use(select);
            BindText(select, 1, isbn);
            sqlite3_bind_int64(select, 2, before);
            while (Step(m_pDb, select)) {
                const std::int64_t look = sqlite3_column_int64(select, 0);
                const std::int64_t week = WeekOf(sqlite3_column_int64(select, 1));
                // The join repeats a look once per offer, and emplace ignores the repeats. It
                // comes before the price checks, so a look without any usable price is listed too
                // and will be dropped.
                weekOfLook.emplace(look, week);
                if (sqlite3_column_type(select, 3) == SQLITE_NULL)
                    continue;
                const std::int64_t cents = sqlite3_column_int64(select, 3);
                // A price that is no offer's never makes its look the week's cheapest.
                if (!IsOfferPrice(Price { ColumnText(select, 4), cents }))
                    continue;
                // Prices compete only within one week, condition and currency; cents of different
                // currencies are never compared.
                const auto key
                    = std::make_tuple(week, int(ConditionOf(ColumnText(select, 2))), ColumnText(select, 4));
                const auto found = best.find(key);
                // Only a strictly lower price replaces the one found, so of two looks at 1800
                // cents the one with the lower id stays.
                if (found == best.end() || cents < found->second.cents)
                    best[key] = Best { cents, look };
            }
        }
        // A set, because one look can be the cheapest under several keys, for example both new and
        // used.
        std::set<std::int64_t> keep;
        for (const auto& [key, cheapest] : best)
            keep.insert(cheapest.look);
        for (const auto& [look, week] : weekOfLook) {
            if (keep.count(look) != 0)
                continue;
            // A kept look keeps all its offers, not just the cheapest; a dropped one loses its
            // offers and its own row.
            for (sqlite3_stmt* drop : { m_dropOffers.get(), m_dropLook.get() }) {
                const CStatementUse use(drop);
                sqlite3_bind_int64(drop, 1, look);
                Step(m_pDb, drop);
            }
        }
    }

private:
    sqlite3* m_pDb;
    SqliteStatement m_select;
    SqliteStatement m_dropOffers;
    SqliteStatement m_dropLook;
};

// A write-ahead journal (or its index) beside the file: a writer has it open, or one ended without folding
// its journal into the file.
bool HasJournal(const std::string& strPath)
{
    // With an error code, exists returns false instead of throwing, so a path that cannot be
    // examined counts as having no journal.
    std::error_code ec;
    return std::filesystem::exists(strPath + "-wal", ec) || std::filesystem::exists(strPath + "-shm", ec);
}

// The file as an SQLite address that reads it as nobody changes it, without locks or files beside it.
std::string ImmutableUri(const std::string& strPath)
{
    std::string strFile = std::filesystem::path(strPath).generic_string();
    // A drive letter's path is an absolute one in an address.
    if (strFile.size() > 1 && strFile[1] == ':')
        strFile.insert(0, "/");
    std::string strUri = "file:";
    // A '?' or '#' in a file name would otherwise end the path inside the address. "/books/my
    // list.db" becomes "file:/books/my%20list.db?immutable=1"; slashes stay, as they separate the
    // folders.
    AppendPercentEncoded(
        strUri, strFile, [](unsigned char byte) { return IsUnreserved(byte) || byte == '/'; });
    return strUri + "?immutable=1";
}

} // namespace

// Expects the looks oldest first, as CLookReader gives them. The rules are applied here and not
// when recording, so changed rules also change what old looks show. For new prices of $49.99,
// $60.00 and $55.00 in one currency, all counted, latest is $55.00, previous $60.00 and lowestSeen
// $49.99. No looks give an empty history.
PriceHistory HistoryOf(const std::vector<RecordedLook>& looks, const PriceRules& rules)
{
    PriceHistory history;
    if (looks.empty())
        return history;
    const RecordedLook& latest = looks.back();
    history.latest.seen = latest.seen;
    if (const std::optional<std::size_t> lowest = LowestCountedOffer(latest.offers, rules))
        history.latest.lowest = latest.offers[*lowest];
    // Tells a look whose prices the rules refuse from one that has no prices at all; both leave
    // latest.lowest empty.
    history.latest.bUncountedPrices = std::any_of(latest.offers.begin(), latest.offers.end(),
        [&rules](const SeenOffer& offer) { return offer.price && !rules.Counts(offer.store, offer.note); });
    if (looks.size() > 1) {
        const RecordedLook& before = looks[looks.size() - 2];
        // previous is set whenever there was a look before, even if that look has no comparable
        // offer. Its lowest is then empty, and neither Drop nor Rise gives a value.
        PriceLook previous;
        previous.seen = before.seen;
        // A drop compares like with like: the look before in the latest lowest offer's condition.
        const std::optional<std::size_t> lowest = history.latest.lowest
            ? LowestOfCondition(before.offers, rules, ConditionOf(history.latest.lowest->note))
            : LowestCountedOffer(before.offers, rules);
        if (lowest)
            previous.lowest = before.offers[*lowest];
        history.previous = std::move(previous);
    }
    // Without a counted price in the latest look, lowestSeen stays empty, however many older
    // prices there are.
    if (history.latest.lowest && history.latest.lowest->price) {
        history.lowestSeen = history.latest;
        // Latest first: of equal lowest prices the latest look is kept.
        for (auto look = looks.rbegin() + 1; look != looks.rend(); ++look) {
            // Any counted condition may hold the lowest price, unlike the look before, which is
            // compared within one condition.
            const std::optional<std::size_t> lowest = LowestCountedOffer(look->offers, rules);
            if (!lowest)
                continue;
            // Refers into history.lowestSeen, which the assignment below replaces, so it is taken
            // anew on each turn and must not be used after that assignment.
            const Price& best = *history.lowestSeen->lowest->price;
            const std::optional<Price>& price = look->offers[*lowest].price;
            // Prices in another currency than the latest one are passed over, since nothing here
            // converts them.
            if (price && price->currency == best.currency && price->cents < best.cents)
                history.lowestSeen = PriceLook { look->seen, look->offers[*lowest] };
        }
    }
    return history;
}

// The amount by which the price fell, as a positive number: from 875 to 750 cents gives 125. A
// missing price on either side, different currencies, or an equal or higher price give nothing.
std::optional<Price> PriceHistory::Drop() const
{
    if (!previous || !latest.lowest || !previous->lowest || !latest.lowest->price || !previous->lowest->price)
        return std::nullopt;
    const Price& now = *latest.lowest->price;
    const Price& before = *previous->lowest->price;
    if (now.currency != before.currency || now.cents >= before.cents)
        return std::nullopt;
    return Price { now.currency, before.cents - now.cents };
}

// The counterpart of Drop: from 4999 to 6400 cents gives 1401. At most one of the two has a value,
// and for an unchanged price neither has.
std::optional<Price> PriceHistory::Rise() const
{
    if (!previous || !latest.lowest || !previous->lowest || !latest.lowest->price || !previous->lowest->price)
        return std::nullopt;
    const Price& now = *latest.lowest->price;
    const Price& before = *previous->lowest->price;
    if (now.currency != before.currency || now.cents <= before.cents)
        return std::nullopt;
    return Price { now.currency, now.cents - before.cents };
}

// Only remembers the path and the access; the file is opened by the first operation that needs it.
CPriceMemory::CPriceMemory(std::string strPath, Access access)
    : m_strPath(std::move(strPath))
    , m_access(access)
{
}

CPriceMemory::~CPriceMemory()
{
    // The writer must end before Close, as it uses the same connection. It writes the waiting
    // looks before it stops, so destruction can take as long as those writes do.
    m_writer.request_stop();
    if (m_writer.joinable())
        m_writer.join();
    Close();
}

// Queues the look and returns without waiting for the disk. m_nChanges goes up here and again in
// RecordAll once the look is written, so it shows that something changed, not how many looks there
// are.
void CPriceMemory::RecordLater(std::string isbn, std::vector<BookOffer> offers, std::int64_t seen)
{
    ++m_nChanges;
    {
        const std::lock_guard lock(m_pendingMutex);
        m_arrPending.push_back({ std::move(isbn), std::move(offers), seen });
        // The thread starts with the first queued look, under the lock, so two callers cannot both
        // start one.
        if (!m_writer.joinable())
            m_writer = std::jthread([this](std::stop_token stop) { WriterLoop(stop); });
    }
    // The writer and WaitForPendingLooks wait on the same condition, so all are woken; waking just
    // one might reach a waiter that has nothing to do yet.
    m_pendingChanged.notify_all();
}

void CPriceMemory::WriterLoop(const std::stop_token& stop)
{
    std::unique_lock lock(m_pendingMutex);
    for (;;) {
        // After a stop request this no longer blocks and returns at once, so the loop goes on
        // through the queue until it is empty.
        m_pendingChanged.wait(lock, stop, [this] { return !m_arrPending.empty(); });
        // Looks still waiting when the memory closes are written first.
        if (m_arrPending.empty())
            return;
        PendingLook look = std::move(m_arrPending.front());
        m_arrPending.pop_front();
        // Set under the same lock as the removal from the queue. Otherwise a waiting reader could
        // find the queue empty while this look is not in the file yet.
        m_bWriting = true;
        // Record takes m_mutex and may wait for the disk, so it runs without this lock:
        // RecordLater stays quick, and the two mutexes are never held together.
        lock.unlock();
        // A look that cannot be kept is told through TakeFailure.
        Record(look.isbn, look.offers, look.seen);
        lock.lock();
        m_bWriting = false;
        m_pendingChanged.notify_all();
    }
}

// Lets a read see the looks queued before it. Call it before taking m_mutex: the writer needs that
// mutex to finish, so waiting here while holding it would never end.
void CPriceMemory::WaitForPendingLooks()
{
    std::unique_lock lock(m_pendingMutex);
    m_pendingChanged.wait(lock, [this] { return m_arrPending.empty() && !m_bWriting; });
}

void CPriceMemory::Close()
{
    // Also needed after a failed open, since sqlite3_open_v2 usually hands back a handle even
    // then. The null pointer below makes EnsureOpen open the file again.
    if (m_pDb)
        sqlite3_close_v2(m_pDb);
    m_pDb = nullptr;
}

// Opens the file, creates the tables in an empty one, and checks it before anyone uses it. It
// returns true or throws SqliteError; EnsureOpen closes the handle after a throw and decides by
// the code whether to set the file aside.
bool CPriceMemory::OpenChecked()
{
    Close();
    const bool bReadOnly = m_access == Access::ReadOnly;
    // A reader of a memory that nobody has open (no journal beside it) reads the file as it stands: SQLite
    // would otherwise make the journal and its index beside the file and, unable to remove them without
    // writing, leave them there.
    const bool bAsItStands = bReadOnly && !HasJournal(m_strPath);
    const std::string strName = bAsItStands ? ImmutableUri(m_strPath) : m_strPath;
    // SQLITE_OPEN_NOMUTEX leaves out SQLite's own locking of the connection, so every use of m_pDb
    // has to be under m_mutex or, as in the destructor, after the writer has ended. Without
    // SQLITE_OPEN_URI the "file:" address would be taken for a plain file name.
    const int rc = sqlite3_open_v2(strName.c_str(), &m_pDb,
        (bReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) | SQLITE_OPEN_NOMUTEX
            | (bAsItStands ? SQLITE_OPEN_URI : 0),
        nullptr);
    if (rc != SQLITE_OK)
        throw SqliteError("cannot open", rc);
    // Waits up to five seconds for another process's lock before giving up as busy.
    sqlite3_busy_timeout(m_pDb, 5000);
    sqlite3_extended_result_codes(m_pDb, 1);

    const std::int64_t applicationId = QueryInt(m_pDb, "PRAGMA application_id");
    const std::int64_t objects = QueryInt(m_pDb, "SELECT count(*) FROM sqlite_master");
    // Only a file with no mark and no objects is made into a price memory. A foreign database with
    // tables in it, or an empty file opened for reading only, goes on to the check below and is
    // refused there.
    if (applicationId == 0 && objects == 0 && !bReadOnly) {
        // SQLite cannot switch to a write-ahead journal inside a transaction, so this comes before
        // BEGIN.
        ExecuteSql(m_pDb, "PRAGMA journal_mode = WAL");
        CTransaction transaction(m_pDb, "BEGIN IMMEDIATE");
        // Another process may have created it meanwhile.
        if (QueryInt(m_pDb, "SELECT count(*) FROM sqlite_master") == 0) {
            ExecuteSql(m_pDb, kSchema);
            // The marks are written in the same transaction as the tables, so no other process
            // finds the tables without them.
            ExecuteSql(m_pDb,
                ("PRAGMA application_id = " + std::to_string(kApplicationId)
                    + "; PRAGMA user_version = " + std::to_string(kSchemaVersion))
                    .c_str());
        }
        transaction.Commit();
    }
    // Asked again rather than taken from applicationId, which was read before the file may have
    // been created just above.
    if (QueryInt(m_pDb, "PRAGMA application_id") != kApplicationId
        || QueryInt(m_pDb, "PRAGMA user_version") != kSchemaVersion
        || QueryInt(m_pDb,
               "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN ('looks', 'offers')")
            != 2)
        throw SqliteError("not a price memory", SQLITE_NOTADB);
    {
        // Damage anywhere in the file shows now, not in the middle of a later look.
        const SqliteStatement check = PrepareStatement(m_pDb, "PRAGMA quick_check(1)");
        // quick_check answers with the single row "ok" or with the first problem it finds.
        if (!Step(m_pDb, check.get()) || ColumnText(check.get(), 0) != "ok")
            throw SqliteError("damaged", SQLITE_CORRUPT);
    }
    if (!bReadOnly) {
        // With a write-ahead journal, NORMAL syncs less often: a power cut may lose the last
        // commits but does not damage the file.
        ExecuteSql(m_pDb, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL");
        ExecuteSql(m_pDb, kTargetsSchema);
        // Kept beside the looks, so a check of the list tells of one price once; files made before it get
        // it now.
        ExecuteSql(m_pDb,
            "CREATE TABLE IF NOT EXISTS notified(isbn TEXT PRIMARY KEY, cents INTEGER NOT NULL,"
            " currency TEXT NOT NULL, day INTEGER NOT NULL)");
        ExecuteSql(m_pDb, kPlanSchema);
    }
    return true;
}

void CPriceMemory::SetAside()
{
    // Closed first, because Windows does not let an open database file be renamed or removed.
    Close();
    namespace fs = std::filesystem;
    std::error_code ec;
    // Kept aside as the saved list's file is, under the first free ".damaged" name.
    std::string aside = KeepAside(m_strPath).value_or(std::string());
    if (aside.empty()) {
        // Kept where it is, it would be found damaged again at every start: it goes instead.
        fs::remove(m_strPath, ec);
    }
    // The journal beside a damaged file belongs to it, never to the fresh one.
    if (fs::exists(m_strPath + "-wal", ec)) {
        // The journal takes the new name of its file, so that SQLite finds the two together when
        // the kept copy is opened.
        if (aside.empty())
            fs::remove(m_strPath + "-wal", ec);
        else
            fs::rename(m_strPath + "-wal", aside + "-wal", ec);
    }
    fs::remove(m_strPath + "-shm", ec);
    m_strSetAside = aside;
    // The path is empty when the file was removed, so only this count shows reliably that a file
    // was set aside.
    ++m_nSetAside;
    NoteFailure(SetAsideText());
}

std::string CPriceMemory::SetAsideText() const
{
    return "\"" + m_strPath + "\" was not a readable price memory; "
        + (m_strSetAside.empty() ? "it was removed" : "it was kept as \"" + m_strSetAside + "\"")
        + " and a new one started";
}

bool CPriceMemory::EnsureOpen()
{
    if (m_pDb)
        return true;
    if (m_bTried)
        return false;
    // One failed opening settles it: later calls return false at once, with the reason still in
    // m_strFailure. Only WithDatabase clears this, after setting a damaged file aside.
    m_bTried = true;
    // The first turn may find damage and set the file aside; the second then starts a fresh one. A
    // failure that is not damage, or a read-only memory, ends it on the first turn with the file
    // left alone.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            return OpenChecked();
        } catch (const SqliteError& failure) {
            const bool damaged = IsDamage(failure.Code());
            Close();
            if (!damaged || attempt == 1 || m_access == Access::ReadOnly) {
                m_strFailure = sqlite3_errstr(failure.Code());
                return false;
            }
            SetAside();
        }
    }
    return false;
}

// Runs the operation on the open database and returns nothing on success, or the failure as text.
// The caller must hold m_mutex. The operation may run twice, the second time on a fresh file, so
// it has to reset any result it collects at its start.
template <typename Operation> std::optional<std::string> CPriceMemory::WithDatabase(Operation operation)
{
    const auto cannotBeUsed = [this](const std::string& why) {
        std::string strFailure = "the price memory \"" + m_strPath + "\" cannot be used: " + why;
        NoteFailure(strFailure);
        return strFailure;
    };
    int code = SQLITE_ERROR;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!EnsureOpen())
            return cannotBeUsed(m_strFailure);
        try {
            operation(m_pDb);
            return std::nullopt;
        } catch (const SqliteError& failure) {
            code = failure.Code();
            if (!IsDamage(code) || m_access == Access::ReadOnly)
                break;
            // Found damaged while in use: kept aside like one found at the start, and a fresh one begun.
            SetAside();
            // Without this, EnsureOpen would report failure instead of opening the fresh file.
            m_bTried = false;
        }
    }
    return cannotBeUsed(sqlite3_errstr(code));
}

bool CPriceMemory::Record(std::string_view isbn, const std::vector<BookOffer>& offers, std::int64_t seen)
{
    return RecordAll({ NewLook { std::string(isbn), offers, seen } });
}

// All looks go into one transaction, so either all are kept or none. WithDatabase returns a text
// on failure, hence the negation. m_nChanges goes up even when the write fails.
bool CPriceMemory::RecordAll(const std::vector<NewLook>& looks)
{
    ++m_nChanges;
    const std::lock_guard lock(m_mutex);
    const bool bRecorded = !WithDatabase([&](sqlite3* db) {
        CTransaction transaction(db, "BEGIN IMMEDIATE");
        const SqliteStatement insertLook
            = PrepareStatement(db, "INSERT INTO looks(isbn, seen) VALUES(?1, ?2)");
        const SqliteStatement insert = PrepareStatement(db,
            "INSERT INTO offers(look, position, store, note, price, cents, currency, link)"
            " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
        CThinning thinning(db);
        for (const NewLook& newLook : looks) {
            {
                const CStatementUse use(insertLook.get());
                BindText(insertLook.get(), 1, newLook.isbn);
                sqlite3_bind_int64(insertLook.get(), 2, newLook.seen);
                Step(db, insertLook.get());
            }
            // Links the offers to the look just inserted, so it is read before the next look goes
            // in.
            const std::int64_t look = sqlite3_last_insert_rowid(db);
            for (std::size_t i = 0; i < newLook.offers.size(); ++i) {
                const BookOffer& offer = newLook.offers[i];
                // Parameters left unbound (cents and currency of a price that does not read as one) are NULL.
                const CStatementUse use(insert.get());
                sqlite3_bind_int64(insert.get(), 1, look);
                sqlite3_bind_int64(insert.get(), 2, std::int64_t(i));
                BindText(insert.get(), 3, offer.store);
                BindText(insert.get(), 4, offer.note);
                BindText(insert.get(), 5, offer.price);
                BindText(insert.get(), 8, offer.link);
                if (const std::optional<Price> price = OfferPrice(offer.price)) {
                    sqlite3_bind_int64(insert.get(), 6, price->cents);
                    BindText(insert.get(), 7, price->currency);
                }
                Step(db, insert.get());
            }
            // The limit is counted from the new look's own time, not from the clock, and only this
            // book is thinned.
            thinning.Thin(newLook.isbn, newLook.seen - std::int64_t(kEveryLookDays) * kSecondsPerDay);
        }
        transaction.Commit();
    });
    if (bRecorded)
        NoteSuccess();
    return bRecorded;
}

std::vector<std::optional<PriceHistory>> CPriceMemory::Histories(
    const std::vector<std::string>& isbns, const PriceRules& rules)
{
    return ReadHistories(isbns, rules).books;
}

// Gives one entry per isbn in the order asked, empty for a book without looks. The failure is also
// filled when the read went well but a damaged file was set aside on the way, so the caller can
// tell lost looks from looks never made.
PriceHistories CPriceMemory::ReadHistories(const std::vector<std::string>& isbns, const PriceRules& rules)
{
    WaitForPendingLooks();
    const std::lock_guard lock(m_mutex);
    const int nSetAsideBefore = m_nSetAside;
    std::vector<std::optional<PriceHistory>> histories;
    std::optional<std::string> failure = WithDatabase([&](sqlite3* db) {
        histories.assign(isbns.size(), std::nullopt);
        // One read transaction: every book as of the same moment.
        CTransaction transaction(db, "BEGIN");
        const CLookReader reader(db);
        for (std::size_t i = 0; i < isbns.size(); ++i) {
            const std::vector<RecordedLook> looks = reader.Read(isbns[i]);
            if (looks.empty())
                continue;
            histories[i] = HistoryOf(looks, rules);
        }
        transaction.Commit();
    });
    if (failure) {
        // A read that broke off may have filled some books already; they are emptied so that no
        // partial answer gets out.
        histories.assign(isbns.size(), std::nullopt);
        return { std::move(histories), std::move(failure) };
    }
    if (m_nSetAside != nSetAsideBefore)
        return { std::move(histories), SetAsideText() };
    return { std::move(histories), std::nullopt };
}

std::optional<PriceHistory> CPriceMemory::History(std::string_view isbn, const PriceRules& rules)
{
    return Histories({ std::string(isbn) }, rules).front();
}

std::vector<std::string> CPriceMemory::SeenStores()
{
    WaitForPendingLooks();
    const std::lock_guard lock(m_mutex);
    std::vector<std::string> stores;
    WithDatabase([&stores](sqlite3* db) {
        stores.clear();
        const SqliteStatement select
            = PrepareStatement(db, "SELECT DISTINCT store FROM offers ORDER BY store");
        while (Step(db, select.get()))
            stores.push_back(ColumnText(select.get(), 0));
    });
    return stores;
}

std::vector<RecordedLook> CPriceMemory::Looks(std::string_view isbn)
{
    return LooksOf({ std::string(isbn) }).front();
}

std::vector<std::vector<RecordedLook>> CPriceMemory::LooksOf(const std::vector<std::string>& isbns)
{
    WaitForPendingLooks();
    const std::lock_guard lock(m_mutex);
    std::vector<std::vector<RecordedLook>> books;
    WithDatabase([&](sqlite3* db) {
        books.assign(isbns.size(), {});
        CTransaction transaction(db, "BEGIN");
        const CLookReader reader(db);
        for (std::size_t i = 0; i < isbns.size(); ++i)
            books[i] = reader.Read(isbns[i]);
        transaction.Commit();
    });
    // If the file could not be opened, the operation never ran and the list is still empty. This
    // keeps one entry per isbn, which Looks relies on when it takes the front.
    books.resize(isbns.size());
    return books;
}

std::optional<Price> CPriceMemory::Target(std::string_view isbn)
{
    return Targets({ std::string(isbn) }).front();
}

// Does not wait for queued looks, as recording them does not touch the targets.
std::vector<std::optional<Price>> CPriceMemory::Targets(const std::vector<std::string>& isbns)
{
    const std::lock_guard lock(m_mutex);
    std::vector<std::optional<Price>> targets;
    WithDatabase([&](sqlite3* db) {
        targets.assign(isbns.size(), std::nullopt);
        CTransaction transaction(db, "BEGIN");
        const SqliteStatement select
            = PrepareStatement(db, "SELECT cents, currency FROM targets WHERE isbn = ?1");
        for (std::size_t i = 0; i < isbns.size(); ++i) {
            const CStatementUse use(select.get());
            BindText(select.get(), 1, isbns[i]);
            if (Step(db, select.get()))
                targets[i] = Price { ColumnText(select.get(), 1), sqlite3_column_int64(select.get(), 0) };
        }
        transaction.Commit();
    });
    targets.resize(isbns.size());
    return targets;
}

// No price means the target is deleted; deleting one that is not there succeeds as well.
bool CPriceMemory::SetTarget(std::string_view isbn, std::optional<Price> target)
{
    ++m_nChanges;
    const std::lock_guard lock(m_mutex);
    return !WithDatabase([&](sqlite3* db) {
        const SqliteStatement change = PrepareStatement(db,
            target ? "INSERT OR REPLACE INTO targets(isbn, cents, currency) VALUES(?1, ?2, ?3)"
                   : "DELETE FROM targets WHERE isbn = ?1");
        BindText(change.get(), 1, isbn);
        if (target) {
            sqlite3_bind_int64(change.get(), 2, target->cents);
            BindText(change.get(), 3, target->currency);
        }
        Step(db, change.get());
    });
}

// Empty both when the book was never notified and when the file could not be read.
std::optional<CPriceMemory::Notified> CPriceMemory::LastNotified(std::string_view isbn)
{
    WaitForPendingLooks();
    const std::lock_guard lock(m_mutex);
    std::optional<Notified> notified;
    WithDatabase([&](sqlite3* db) {
        notified.reset();
        const SqliteStatement select
            = PrepareStatement(db, "SELECT cents, currency, day FROM notified WHERE isbn = ?1");
        BindText(select.get(), 1, isbn);
        if (Step(db, select.get()))
            notified
                = Notified { Price { ColumnText(select.get(), 1), sqlite3_column_int64(select.get(), 0) },
                      sqlite3_column_int64(select.get(), 2) };
    });
    return notified;
}

// Keeps one row per book, and a second call overwrites it. Unlike the other setters it does not
// raise m_nChanges.
bool CPriceMemory::SetNotified(std::string_view isbn, const Notified& notified)
{
    const std::lock_guard lock(m_mutex);
    return !WithDatabase([&](sqlite3* db) {
        const SqliteStatement upsert = PrepareStatement(db,
            "INSERT INTO notified(isbn, cents, currency, day) VALUES(?1, ?2, ?3, ?4)"
            " ON CONFLICT(isbn) DO UPDATE SET cents = ?2, currency = ?3, day = ?4");
        BindText(upsert.get(), 1, isbn);
        sqlite3_bind_int64(upsert.get(), 2, notified.price.cents);
        BindText(upsert.get(), 3, notified.price.currency);
        sqlite3_bind_int64(upsert.get(), 4, notified.day);
        Step(db, upsert.get());
    });
}

std::vector<StoreShipping> CPriceMemory::StoreTerms()
{
    const std::lock_guard lock(m_mutex);
    std::vector<StoreShipping> terms;
    WithDatabase([&](sqlite3* db) {
        terms.clear();
        if (!HasTable(db, "store_terms"))
            return;
        const SqliteStatement select = PrepareStatement(
            db, "SELECT name, shipping, perbook, freeover FROM store_terms ORDER BY position");
        while (Step(db, select.get())) {
            StoreShipping store { ColumnText(select.get(), 0), ColumnText(select.get(), 1),
                ColumnText(select.get(), 2), std::nullopt };
            if (sqlite3_column_type(select.get(), 3) != SQLITE_NULL)
                store.freeOver = ColumnText(select.get(), 3);
            terms.push_back(std::move(store));
        }
    });
    return terms;
}

// Replaces the whole list; the transaction keeps the old one if an insert fails. The index becomes
// the position, so StoreTerms returns the stores in the order given here. An empty list clears
// them all.
bool CPriceMemory::SetStoreTerms(const std::vector<StoreShipping>& terms)
{
    ++m_nChanges;
    const std::lock_guard lock(m_mutex);
    return !WithDatabase([&](sqlite3* db) {
        CTransaction transaction(db, "BEGIN IMMEDIATE");
        ExecuteSql(db, "DELETE FROM store_terms");
        const SqliteStatement insert = PrepareStatement(db,
            "INSERT INTO store_terms(position, name, shipping, perbook, freeover) VALUES(?1, ?2, ?3, ?4, "
            "?5)");
        for (std::size_t i = 0; i < terms.size(); ++i) {
            const CStatementUse use(insert.get());
            sqlite3_bind_int64(insert.get(), 1, std::int64_t(i));
            BindText(insert.get(), 2, terms[i].name);
            BindText(insert.get(), 3, terms[i].shipping);
            BindText(insert.get(), 4, terms[i].perBook);
            // No limit is stored as NULL, which StoreTerms tells apart from an empty text.
            if (terms[i].freeOver)
                BindText(insert.get(), 5, *terms[i].freeOver);
            Step(db, insert.get());
        }
        transaction.Commit();
    });
}

// A book is left out when it has a row, whatever the row holds. A missing table or a failed open
// leaves all of them false.
std::vector<bool> CPriceMemory::LeftOutOfPlan(const std::vector<std::string>& isbns)
{
    const std::lock_guard lock(m_mutex);
    std::vector<bool> leftOut(isbns.size(), false);
    WithDatabase([&](sqlite3* db) {
        leftOut.assign(isbns.size(), false);
        if (!HasTable(db, "left_out_of_plan"))
            return;
        const SqliteStatement select = PrepareStatement(db, "SELECT 1 FROM left_out_of_plan WHERE isbn = ?1");
        for (std::size_t i = 0; i < isbns.size(); ++i) {
            const CStatementUse use(select.get());
            BindText(select.get(), 1, isbns[i]);
            leftOut[i] = Step(db, select.get());
        }
    });
    return leftOut;
}

// Setting the same state twice changes nothing: a repeated insert is ignored, and deleting a
// missing row is no error.
bool CPriceMemory::SetLeftOutOfPlan(std::string_view isbn, bool bLeftOut)
{
    ++m_nChanges;
    const std::lock_guard lock(m_mutex);
    return !WithDatabase([&](sqlite3* db) {
        const SqliteStatement change = PrepareStatement(db,
            bLeftOut ? "INSERT OR IGNORE INTO left_out_of_plan(isbn) VALUES(?1)"
                     : "DELETE FROM left_out_of_plan WHERE isbn = ?1");
        BindText(change.get(), 1, isbn);
        Step(db, change.get());
    });
}

std::string CPriceMemory::SetAsidePath()
{
    WaitForPendingLooks();
    const std::lock_guard lock(m_mutex);
    return m_strSetAside;
}

// The reason the last failed opening gave; failures of single operations go to TakeFailure
// instead.
std::string CPriceMemory::Failure()
{
    WaitForPendingLooks();
    const std::lock_guard lock(m_mutex);
    return m_strFailure;
}

// Hands out a failure once. It has a mutex of its own, so asking does not wait for database work
// that is under way.
std::optional<std::string> CPriceMemory::TakeFailure()
{
    const std::lock_guard lock(m_failureMutex);
    std::optional<std::string> strFailure = std::move(m_strUntold);
    // An optional that has been moved from still holds a value, so it is cleared explicitly;
    // otherwise the next call would hand out an emptied text.
    m_strUntold.reset();
    if (strFailure)
        m_bTold = true;
    return strFailure;
}

// Keeps the first failure and drops those after it until a look is recorded. If A and B fail,
// TakeFailure gives A; a later C is dropped as well, and only after a successful RecordAll is a
// new failure D kept.
void CPriceMemory::NoteFailure(const std::string& strFailure)
{
    const std::lock_guard lock(m_failureMutex);
    if (!m_bTold && !m_strUntold)
        m_strUntold = strFailure;
}

// Clears only the told mark; a failure not fetched yet stays and can still be taken.
void CPriceMemory::NoteSuccess()
{
    const std::lock_guard lock(m_failureMutex);
    m_bTold = false;
}

} // namespace folioquest
