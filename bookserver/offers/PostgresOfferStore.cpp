// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bookserver/offers/PostgresOfferStore.h"

#include "bookserver/catalogue/Catalogue.h"
#include "bookserver/offers/OfferDatabase.h"
#include "service/SqliteHandles.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <tuple>

namespace folioquest {

namespace {

constexpr const char* kConnectTimeoutSeconds = "5";
constexpr std::size_t kCopyChunkBytes = 256 * 1024;
// Serialises schema changes of concurrent offers-init runs.
constexpr long long kSchemaLockKey = 0x46514F46;

// Every schema change in order: step N makes version N + 1 out of version N.
constexpr const char* kMigrations[] = {
    R"sql(
CREATE SEQUENCE feed_ids;
CREATE TABLE feeds(
  id bigint PRIMARY KEY,
  store text NOT NULL UNIQUE,
  slug text NOT NULL,
  ordinal bigint NOT NULL,
  imported timestamptz NOT NULL,
  offers bigint NOT NULL);
CREATE TABLE feed_offers(
  feed bigint NOT NULL,
  position bigint NOT NULL,
  isbn text NOT NULL,
  note text NOT NULL,
  price text NOT NULL,
  link text NOT NULL) PARTITION BY LIST (feed);
CREATE INDEX feed_offers_by_isbn ON feed_offers(isbn);
)sql",
    // Raised by every change of the feeds, in the same transaction: a node keeps the offers it read
    // with the version they were read at, and answers with them while the version stays.
    R"sql(
CREATE TABLE feeds_version(version bigint NOT NULL);
INSERT INTO feeds_version(version) VALUES (1);
)sql",
    // Each store's shipping terms, from a feed or on their own; shipping NULL: forgotten, so that the
    // catalogue's shipped terms give way. Every change raises feeds_version too.
    R"sql(
CREATE TABLE store_terms(
  store text PRIMARY KEY,
  shipping text,
  perbook text,
  freeover text,
  changed timestamptz NOT NULL);
)sql",
};
static_assert(std::size(kMigrations) == kOfferSchemaVersion);

// Every store's feed with the feeds' version, then the book's offers in those feeds: one statement, so
// all come from one snapshot. Joining them in the database costs several times more than the two plain
// scans (a join over every partition), so the rows are put in order here: by the feed's ordinal, then by
// position.
constexpr const char* kOffersQuery
    = "SELECT f.id, f.ordinal, f.store, f.slug, NULL::bigint, NULL::text, NULL::text, NULL::text, v.version"
      " FROM feeds AS f CROSS JOIN feeds_version AS v"
      " UNION ALL SELECT feed, NULL, NULL, NULL, position, note, price, link, NULL FROM feed_offers"
      " WHERE isbn = $1";
constexpr const char* kVersionQuery = "SELECT version FROM feeds_version";
// The feeds' version and every store's terms, from one snapshot (the version comes with no terms too).
constexpr const char* kTermsQuery
    = "SELECT v.version, t.store, t.shipping, t.perbook, t.freeover FROM feeds_version AS v"
      " LEFT JOIN store_terms AS t ON true ORDER BY t.store";
constexpr const char* kWriteTerms
    = "INSERT INTO store_terms(store, shipping, perbook, freeover, changed) VALUES($1, $2, $3, $4, now())"
      " ON CONFLICT(store) DO UPDATE SET shipping = excluded.shipping, perbook = excluded.perbook,"
      " freeover = excluded.freeover, changed = excluded.changed";
// Books whose offers a node keeps with their version (about 1.5 KB each with the 8 shipped stores).
constexpr std::size_t kKeptOfferAnswers = 10000;

struct PgConnCloser
{
    void operator()(PGconn* connection) const { PQfinish(connection); }
};
struct PgResultClearer
{
    void operator()(PGresult* result) const { PQclear(result); }
};
using PgConnection = std::unique_ptr<PGconn, PgConnCloser>;
using PgResult = std::unique_ptr<PGresult, PgResultClearer>;

void IgnoreNotice(void*, const char*) { }

// The password a connection string names, if any (libpq's own reading of it).
std::string PasswordOf(const std::string& connection)
{
    std::string password;
    if (PQconninfoOption* options = PQconninfoParse(connection.c_str(), nullptr)) {
        for (PQconninfoOption* option = options; option->keyword; ++option)
            if (std::string_view(option->keyword) == "password" && option->val)
                password = option->val;
        PQconninfoFree(options);
    }
    return password;
}

bool IsConnectionFailure(PGconn* connection, const PGresult* result)
{
    if (PQstatus(connection) != CONNECTION_OK)
        return true;
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    // Connection exceptions, and a server shutting down or starting up.
    return !state || std::string_view(state).starts_with("08") || std::string_view(state).starts_with("57P");
}

[[noreturn]] void ThrowFailure(
    PGconn* connection, const PGresult* result, const std::string& what, const std::string& connectionString)
{
    const std::string message = what + ": "
        + WithoutPasswords(
            result ? PQresultErrorMessage(result) : PQerrorMessage(connection), connectionString);
    if (IsConnectionFailure(connection, result))
        throw OfferStoreUnavailable(message);
    throw OfferStoreError(message);
}

PgConnection Connect(const std::string& connection)
{
    // The connection string comes last, so that what it says about the timeout wins.
    const char* keywords[] = { "connect_timeout", "application_name", "dbname", nullptr };
    const char* values[] = { kConnectTimeoutSeconds, "folioquest-bookserver", connection.c_str(), nullptr };
    PgConnection owned(PQconnectdbParams(keywords, values, 1));
    if (!owned)
        throw OfferStoreUnavailable("out of memory for a connection to the offers database");
    if (PQstatus(owned.get()) != CONNECTION_OK)
        throw OfferStoreUnavailable("cannot connect to the offers database at "
            + RedactedConnectionString(connection) + ": "
            + WithoutPasswords(PQerrorMessage(owned.get()), connection));
    PQsetNoticeProcessor(owned.get(), IgnoreNotice, nullptr);
    return owned;
}

PgResult Execute(PGconn* connection, const char* sql, const std::string& connectionString,
    ExecStatusType expected = PGRES_COMMAND_OK)
{
    PgResult result(PQexec(connection, sql));
    if (!result || PQresultStatus(result.get()) != expected)
        ThrowFailure(connection, result.get(), "the offers database refused a statement", connectionString);
    return result;
}

PgResult ExecuteWith(PGconn* connection, const char* sql, std::initializer_list<std::string> parameters,
    const std::string& connectionString, ExecStatusType expected = PGRES_COMMAND_OK)
{
    std::vector<const char*> values;
    for (const std::string& parameter : parameters)
        values.push_back(parameter.c_str());
    PgResult result(PQexecParams(
        connection, sql, static_cast<int>(values.size()), nullptr, values.data(), nullptr, nullptr, 0));
    if (!result || PQresultStatus(result.get()) != expected)
        ThrowFailure(connection, result.get(), "the offers database refused a statement", connectionString);
    return result;
}

// A store's terms kept, or forgotten (nothing), inside the caller's transaction; the feeds' version is
// raised with them.
void WriteTerms(PGconn* connection, const std::string& store, const std::optional<ShippingTerms>& terms,
    const std::string& connectionString)
{
    const char* values[] = { store.c_str(), terms ? terms->shipping.c_str() : nullptr,
        terms ? terms->perBook.c_str() : nullptr, terms ? terms->freeOver.c_str() : nullptr };
    PgResult result(PQexecParams(connection, kWriteTerms, 4, nullptr, values, nullptr, nullptr, 0));
    if (!result || PQresultStatus(result.get()) != PGRES_COMMAND_OK)
        ThrowFailure(connection, result.get(), "the shipping terms could not be written", connectionString);
    Execute(connection, "UPDATE feeds_version SET version = version + 1", connectionString);
}

std::string FeedTable(long long id)
{
    return "feed_offers_" + std::to_string(id);
}

int SchemaVersion(PGconn* connection, const std::string& connectionString)
{
    PgResult exists = Execute(
        connection, "SELECT to_regclass('folioquest_schema') IS NOT NULL", connectionString, PGRES_TUPLES_OK);
    if (std::string_view(PQgetvalue(exists.get(), 0, 0)) != "t")
        return 0;
    PgResult version = Execute(
        connection, "SELECT max(version) FROM folioquest_schema", connectionString, PGRES_TUPLES_OK);
    return PQgetisnull(version.get(), 0, 0) ? 0 : std::atoi(PQgetvalue(version.get(), 0, 0));
}

void AppendCopyField(std::string& out, std::string_view text)
{
    if (text.find_first_of("\\\t\n\r") == std::string_view::npos) {
        out += text;
        return;
    }
    for (char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
}

// A feed being copied into a table of its own inside an open transaction, then swapped in for the
// store's current feed.
class CFeedCopy
{
public:
    CFeedCopy(PGconn* connection, const std::string& connectionString)
        : m_pConnection(connection)
        , m_strConnection(connectionString)
    {
        PgResult id = Execute(m_pConnection, "SELECT nextval('feed_ids')", m_strConnection, PGRES_TUPLES_OK);
        m_nId = std::atoll(PQgetvalue(id.get(), 0, 0));
        // Names and numbers here are the store's own counter, never outside text.
        const std::string id_text = std::to_string(m_nId);
        Execute(m_pConnection,
            ("CREATE TABLE " + FeedTable(m_nId) + "(feed bigint NOT NULL DEFAULT " + id_text
                + " CHECK (feed = " + id_text
                + "), position bigint NOT NULL, isbn text NOT NULL, note text NOT NULL, price text NOT NULL,"
                  " link text NOT NULL)")
                .c_str(),
            m_strConnection);
        Execute(m_pConnection,
            ("COPY " + FeedTable(m_nId) + "(position, isbn, note, price, link) FROM STDIN").c_str(),
            m_strConnection, PGRES_COPY_IN);
        m_bCopying = true;
    }

    ~CFeedCopy()
    {
        if (m_bCopying) {
            PQputCopyEnd(m_pConnection, "the feed was refused");
            while (PgResult(PQgetResult(m_pConnection)))
                ;
        }
    }

    void Put(long long position, std::string_view isbn, std::string_view note, std::string_view price,
        std::string_view link)
    {
        m_strBuffer += std::to_string(position);
        for (std::string_view field : { isbn, note, price, link }) {
            m_strBuffer += '\t';
            AppendCopyField(m_strBuffer, field);
        }
        m_strBuffer += '\n';
        ++m_nRows;
        if (m_strBuffer.size() >= kCopyChunkBytes)
            Flush();
    }

    // Ends the copy, then in the same transaction makes the new table the store's feed and drops the
    // old one. The caller commits.
    void SwapIn(const std::string& store, const std::string& slug, bool shipped)
    {
        Flush();
        m_bCopying = false;
        if (PQputCopyEnd(m_pConnection, nullptr) != 1)
            ThrowFailure(m_pConnection, nullptr, "the feed could not be sent", m_strConnection);
        for (;;) {
            PgResult result(PQgetResult(m_pConnection));
            if (!result)
                break;
            if (PQresultStatus(result.get()) != PGRES_COMMAND_OK)
                ThrowFailure(m_pConnection, result.get(), "the feed could not be written", m_strConnection);
        }
        const std::string table = FeedTable(m_nId);
        Execute(m_pConnection, ("CREATE INDEX ON " + table + "(isbn)").c_str(), m_strConnection);
        // Imports of one store one after another; readers are not held up by this lock.
        Execute(m_pConnection, "LOCK TABLE feeds IN SHARE ROW EXCLUSIVE MODE", m_strConnection);
        PgResult old = ExecuteWith(m_pConnection, "DELETE FROM feeds WHERE store = $1 RETURNING id",
            { store }, m_strConnection, PGRES_TUPLES_OK);
        ExecuteWith(m_pConnection,
            "INSERT INTO feeds(id, store, slug, ordinal, imported, offers) VALUES($1, $2, $3, $4, now(), $5)",
            { std::to_string(m_nId), store, slug, shipped ? "0" : std::to_string(m_nId),
                std::to_string(m_nRows) },
            m_strConnection);
        // Attaching takes a weaker lock than reading: without this one, a reader (on a replica above all)
        // could plan with the old partitions and then read the new feeds row, finding no offers at all.
        // Readers wait the few milliseconds to the commit instead, then see the new feed whole.
        Execute(m_pConnection, "LOCK TABLE feed_offers IN ACCESS EXCLUSIVE MODE", m_strConnection);
        Execute(m_pConnection,
            ("ALTER TABLE feed_offers ATTACH PARTITION " + table + " FOR VALUES IN (" + std::to_string(m_nId)
                + ")")
                .c_str(),
            m_strConnection);
        for (int row = 0; row < PQntuples(old.get()); ++row)
            Execute(m_pConnection,
                ("DROP TABLE IF EXISTS " + FeedTable(std::atoll(PQgetvalue(old.get(), row, 0)))).c_str(),
                m_strConnection);
        Execute(m_pConnection, "UPDATE feeds_version SET version = version + 1", m_strConnection);
    }

private:
    void Flush()
    {
        if (m_strBuffer.empty())
            return;
        if (PQputCopyData(m_pConnection, m_strBuffer.data(), static_cast<int>(m_strBuffer.size())) != 1)
            ThrowFailure(m_pConnection, nullptr, "the feed could not be sent", m_strConnection);
        m_strBuffer.clear();
    }

    PGconn* m_pConnection;
    const std::string& m_strConnection;
    long long m_nId = 0;
    long long m_nRows = 0;
    bool m_bCopying = false;
    std::string m_strBuffer;
};

void RequireSchema(PGconn* connection, const std::string& connectionString)
{
    const int version = SchemaVersion(connection, connectionString);
    if (version != kOfferSchemaVersion)
        throw OfferStoreError("the offers database at " + RedactedConnectionString(connectionString)
            + " has schema version " + std::to_string(version) + ", not "
            + std::to_string(kOfferSchemaVersion) + "; run folioquest-bookserver offers-init first");
}

} // namespace

std::string WithoutPasswords(std::string text, const std::string& connection)
{
    for (const std::string& secret :
        { PasswordOf(connection), std::string(std::getenv("PGPASSWORD") ? std::getenv("PGPASSWORD") : "") }) {
        if (secret.empty())
            continue;
        for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3))
            text.replace(at, secret.size(), "***");
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

class CPostgresOfferStore::CConnection
{
public:
    explicit CConnection(const std::string& connectionString)
        : m_strConnection(connectionString)
        , m_connection(Connect(connectionString))
    {
        // A database of another schema version is named as such (and how to bring it up to date)
        // rather than failing on the statements.
        RequireSchema(m_connection.get(), m_strConnection);
        for (const auto& [name, query, parameters] : { std::tuple { "offers", kOffersQuery, 1 },
                 std::tuple { "version", kVersionQuery, 0 }, std::tuple { "terms", kTermsQuery, 0 } }) {
            PgResult prepared(PQprepare(m_connection.get(), name, query, parameters, nullptr));
            if (!prepared || PQresultStatus(prepared.get()) != PGRES_COMMAND_OK)
                ThrowFailure(
                    m_connection.get(), prepared.get(), "the offers cannot be read", m_strConnection);
        }
    }

    // The feeds' version now.
    long long Version()
    {
        PgResult result(PQexecPrepared(m_connection.get(), "version", 0, nullptr, nullptr, nullptr, 0));
        if (!result || PQresultStatus(result.get()) != PGRES_TUPLES_OK || PQntuples(result.get()) != 1)
            ThrowFailure(m_connection.get(), result.get(), "the offers cannot be read", m_strConnection);
        return std::atoll(PQgetvalue(result.get(), 0, 0));
    }

    VersionedOffers Read(std::string_view isbn13)
    {
        const std::string isbn(isbn13);
        const char* values[] = { isbn.c_str() };
        PgResult result(PQexecPrepared(m_connection.get(), "offers", 1, values, nullptr, nullptr, 0));
        if (!result || PQresultStatus(result.get()) != PGRES_TUPLES_OK)
            ThrowFailure(m_connection.get(), result.get(), "the offers cannot be read", m_strConnection);
        PGresult* rows = result.get();
        const auto number = [rows](int row, int column) { return std::atoll(PQgetvalue(rows, row, column)); };
        struct Feed
        {
            long long id;
            long long ordinal;
            int row; // where its store and slug are
        };
        std::vector<Feed> feeds;
        struct Placed
        {
            long long ordinal;
            long long position;
            int feedRow;
            int row;
        };
        std::vector<Placed> placed;
        VersionedOffers answer;
        FeedOffers& found = answer.offers;
        for (int row = 0; row < PQntuples(rows); ++row) {
            if (PQgetisnull(rows, row, 4)) {
                answer.version = number(row, 8);
                feeds.push_back(Feed { number(row, 0), number(row, 1), row });
                const std::string store = PQgetvalue(rows, row, 2);
                if (std::find(found.feedStores.begin(), found.feedStores.end(), store)
                    == found.feedStores.end())
                    found.feedStores.push_back(store);
                continue;
            }
            // The feeds come first in the answer, so each offer finds its own.
            const long long feed = number(row, 0);
            const auto owner
                = std::find_if(feeds.begin(), feeds.end(), [feed](const Feed& f) { return f.id == feed; });
            if (owner != feeds.end())
                placed.push_back(Placed { owner->ordinal, number(row, 4), owner->row, row });
        }
        std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
            return std::tie(a.ordinal, a.position, a.row) < std::tie(b.ordinal, b.position, b.row);
        });
        found.offers.reserve(placed.size());
        for (const Placed& offer : placed)
            found.offers.push_back(Offer { PQgetvalue(rows, offer.feedRow, 3),
                PQgetvalue(rows, offer.feedRow, 2), PQgetvalue(rows, offer.row, 5),
                PQgetvalue(rows, offer.row, 6), PQgetvalue(rows, offer.row, 7) });
        return answer;
    }

    std::vector<FeedStatus> ReadFeeds()
    {
        PgResult result(PQexec(m_connection.get(),
            "SELECT store, offers, floor(extract(epoch FROM imported))::bigint FROM feeds ORDER BY store"));
        if (!result || PQresultStatus(result.get()) != PGRES_TUPLES_OK)
            ThrowFailure(m_connection.get(), result.get(), "the feeds cannot be read", m_strConnection);
        PGresult* rows = result.get();
        std::vector<FeedStatus> found;
        for (int row = 0; row < PQntuples(rows); ++row) {
            FeedStatus feed;
            feed.storeName = PQgetvalue(rows, row, 0);
            feed.offers = static_cast<std::uint64_t>(std::atoll(PQgetvalue(rows, row, 1)));
            if (!PQgetisnull(rows, row, 2))
                feed.imported
                    = std::chrono::sys_seconds(std::chrono::seconds(std::atoll(PQgetvalue(rows, row, 2))));
            found.push_back(std::move(feed));
        }
        return found;
    }

    VersionedTerms ReadTerms()
    {
        PgResult result(PQexecPrepared(m_connection.get(), "terms", 0, nullptr, nullptr, nullptr, 0));
        if (!result || PQresultStatus(result.get()) != PGRES_TUPLES_OK)
            ThrowFailure(
                m_connection.get(), result.get(), "the shipping terms cannot be read", m_strConnection);
        PGresult* rows = result.get();
        VersionedTerms answer;
        for (int row = 0; row < PQntuples(rows); ++row) {
            answer.version = std::atoll(PQgetvalue(rows, row, 0));
            if (PQgetisnull(rows, row, 1))
                continue;
            if (PQgetisnull(rows, row, 2))
                answer.terms.forgottenStores.emplace_back(PQgetvalue(rows, row, 1));
            else
                answer.terms.terms.push_back(ShippingTerms { PQgetvalue(rows, row, 1),
                    PQgetvalue(rows, row, 2), PQgetvalue(rows, row, 3), PQgetvalue(rows, row, 4) });
        }
        return answer;
    }

    bool IsUsable() const { return PQstatus(m_connection.get()) == CONNECTION_OK; }

private:
    const std::string& m_strConnection;
    PgConnection m_connection;
};

class CPostgresOfferStore::CWriter : public COfferFeedWriter
{
public:
    CWriter(const std::string& connectionString, std::string_view storeName)
        : m_strConnection(connectionString)
        , m_connection(Connect(connectionString))
        , m_strStore(storeName)
    {
        RequireSchema(m_connection.get(), m_strConnection);
        Execute(m_connection.get(), "BEGIN", m_strConnection);
        m_pCopy = std::make_unique<CFeedCopy>(m_connection.get(), m_strConnection);
    }

    ~CWriter() override
    {
        m_pCopy.reset();
        if (!m_bCommitted && PQstatus(m_connection.get()) == CONNECTION_OK)
            PgResult(PQexec(m_connection.get(), "ROLLBACK"));
    }

    void Add(const FeedOffer& offer) override
    {
        m_pCopy->Put(++m_nLine, offer.isbn, offer.note, offer.price, offer.link);
    }

    void SetTerms(const ShippingTerms& terms) override { m_terms = terms; }

    void Commit() override
    {
        m_pCopy->SwapIn(m_strStore, "", false);
        m_pCopy.reset();
        if (m_terms)
            WriteTerms(m_connection.get(), m_strStore, m_terms, m_strConnection);
        Execute(m_connection.get(), "COMMIT", m_strConnection);
        m_bCommitted = true;
    }

private:
    std::string m_strConnection;
    PgConnection m_connection;
    std::string m_strStore;
    std::unique_ptr<CFeedCopy> m_pCopy;
    long long m_nLine = 0;
    bool m_bCommitted = false;
    std::optional<ShippingTerms> m_terms;
};

CPostgresOfferStore::CPostgresOfferStore(std::string primary, std::string replica, std::size_t maxConnections)
    : m_strPrimary(std::move(primary))
    , m_strReplica(replica.empty() ? m_strPrimary : std::move(replica))
    , m_nMaxConnections(std::max<std::size_t>(maxConnections, 1))
    , m_answers(kKeptOfferAnswers)
{
}

CPostgresOfferStore::~CPostgresOfferStore() = default;

std::unique_ptr<CPostgresOfferStore::CConnection> CPostgresOfferStore::Borrow(bool& fresh)
{
    bool probing = false;
    {
        std::unique_lock lock(m_mutex);
        m_returned.wait(lock, [this] { return !m_arrIdle.empty() || m_nOpen < m_nMaxConnections; });
        if (!m_arrIdle.empty()) {
            auto connection = std::move(m_arrIdle.back());
            m_arrIdle.pop_back();
            fresh = false;
            return connection;
        }
        // While the database is away, one request at a time finds out whether it is back (a host that does
        // not answer holds it for the connect timeout); the others fail at once instead of holding every
        // worker of the server.
        if (m_bUnavailable) {
            if (m_bProbing)
                throw OfferStoreUnavailable(m_strLastFailure);
            m_bProbing = probing = true;
        }
        ++m_nOpen;
    }
    fresh = true;
    try {
        auto connection = std::make_unique<CConnection>(m_strReplica);
        std::lock_guard lock(m_mutex);
        m_bUnavailable = false;
        m_bProbing = m_bProbing && !probing;
        return connection;
    } catch (const OfferStoreUnavailable& error) {
        {
            std::lock_guard lock(m_mutex);
            m_bUnavailable = true;
            m_strLastFailure = error.what();
            m_bProbing = m_bProbing && !probing;
        }
        Discard();
        throw;
    } catch (...) {
        {
            std::lock_guard lock(m_mutex);
            m_bProbing = m_bProbing && !probing;
        }
        Discard();
        throw;
    }
}

void CPostgresOfferStore::Return(std::unique_ptr<CConnection> connection)
{
    {
        std::lock_guard lock(m_mutex);
        m_arrIdle.push_back(std::move(connection));
    }
    m_returned.notify_one();
}

void CPostgresOfferStore::Discard()
{
    {
        std::lock_guard lock(m_mutex);
        --m_nOpen;
    }
    m_returned.notify_one();
}

std::size_t CPostgresOfferStore::OpenConnections()
{
    std::lock_guard lock(m_mutex);
    return m_nOpen;
}

template <typename Read> auto CPostgresOfferStore::WithReadConnection(Read read)
{
    for (;;) {
        bool fresh = false;
        std::unique_ptr<CConnection> connection = Borrow(fresh);
        try {
            auto answer = read(*connection);
            Return(std::move(connection));
            return answer;
        } catch (const OfferStoreUnavailable&) {
            // The database went away under this connection; the idle ones went with it. A new
            // connection is tried once before the request fails.
            connection.reset();
            std::vector<std::unique_ptr<CConnection>> idle;
            {
                std::lock_guard lock(m_mutex);
                idle.swap(m_arrIdle);
                m_nOpen -= idle.size() + 1;
            }
            idle.clear();
            m_returned.notify_all();
            if (fresh)
                throw;
        } catch (...) {
            if (connection->IsUsable())
                Return(std::move(connection));
            else
                Discard();
            throw;
        }
    }
}

FeedOffers CPostgresOfferStore::OffersFor(std::string_view isbn13)
{
    const std::string key(isbn13);
    std::optional<VersionedOffers> kept = m_answers.Find(key);
    return WithReadConnection([&](CConnection& connection) {
        // Offers kept from an earlier read are the answer while the feeds have not changed since; a
        // version read is a fraction of an offers read, which looks into every store's feed.
        if (kept && connection.Version() == kept->version)
            return std::move(kept->offers);
        VersionedOffers read = connection.Read(isbn13);
        if (read.version != 0)
            m_answers.Store(key, read);
        return std::move(read.offers);
    });
}

std::optional<std::uint64_t> CPostgresOfferStore::FeedOfferCount(std::string_view storeName)
{
    // Asked of the primary, where the feed is about to be written.
    PgConnection connection = Connect(m_strPrimary);
    RequireSchema(connection.get(), m_strPrimary);
    PgResult feed = ExecuteWith(connection.get(), "SELECT offers FROM feeds WHERE store = $1",
        { std::string(storeName) }, m_strPrimary, PGRES_TUPLES_OK);
    if (PQntuples(feed.get()) == 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(std::atoll(PQgetvalue(feed.get(), 0, 0)));
}

std::unique_ptr<COfferFeedWriter> CPostgresOfferStore::BeginFeed(std::string_view storeName)
{
    return std::make_unique<CWriter>(m_strPrimary, storeName);
}

FeedTerms CPostgresOfferStore::Terms()
{
    std::optional<VersionedTerms> kept;
    {
        std::lock_guard lock(m_termsMutex);
        kept = m_keptTerms;
    }
    return WithReadConnection([&](CConnection& connection) {
        // As with offers: the terms kept are the answer while the feeds' version stays.
        if (kept && connection.Version() == kept->version)
            return std::move(kept->terms);
        VersionedTerms read = connection.ReadTerms();
        {
            std::lock_guard lock(m_termsMutex);
            m_keptTerms = read;
        }
        return std::move(read.terms);
    });
}

void CPostgresOfferStore::SetTerms(std::string_view storeName, const std::optional<ShippingTerms>& terms)
{
    PgConnection owned = Connect(m_strPrimary);
    RequireSchema(owned.get(), m_strPrimary);
    Execute(owned.get(), "BEGIN", m_strPrimary);
    WriteTerms(owned.get(), std::string(storeName), terms, m_strPrimary);
    Execute(owned.get(), "COMMIT", m_strPrimary);
}

std::vector<FeedStatus> CPostgresOfferStore::Feeds()
{
    return WithReadConnection([](CConnection& connection) { return connection.ReadFeeds(); });
}

FeedPriceSample CPostgresOfferStore::FeedPrice(std::string_view storeName)
{
    PgConnection owned = Connect(m_strPrimary);
    RequireSchema(owned.get(), m_strPrimary);
    PgResult result = ExecuteWith(owned.get(),
        "SELECT (SELECT o.price FROM feed_offers AS o WHERE o.feed = f.id ORDER BY o.position LIMIT 1)"
        " FROM feeds AS f WHERE f.store = $1",
        { std::string(storeName) }, m_strPrimary, PGRES_TUPLES_OK);
    FeedPriceSample sample;
    if (PQntuples(result.get()) > 0) {
        sample.hasFeed = true;
        if (!PQgetisnull(result.get(), 0, 0))
            sample.firstPrice = PQgetvalue(result.get(), 0, 0);
    }
    return sample;
}

std::size_t InitialiseOfferDatabase(const std::string& connection, const std::filesystem::path& cataloguePath)
{
    // The catalogue is checked before the database is touched.
    CCatalogue checked(cataloguePath);
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(cataloguePath.string().c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    SqliteConnection catalogue(raw);
    if (rc != SQLITE_OK)
        throw SqliteError("cannot open " + cataloguePath.string() + ": " + sqlite3_errstr(rc));

    PgConnection owned = Connect(connection);
    PGconn* db = owned.get();
    Execute(db, "BEGIN", connection);
    ExecuteWith(db, "SELECT pg_advisory_xact_lock($1)", { std::to_string(kSchemaLockKey) }, connection,
        PGRES_TUPLES_OK);
    int version = SchemaVersion(db, connection);
    if (version > kOfferSchemaVersion)
        throw OfferStoreError("the offers database has schema version " + std::to_string(version)
            + ", newer than this program's " + std::to_string(kOfferSchemaVersion));
    if (version == 0)
        Execute(db, "CREATE TABLE folioquest_schema(version integer NOT NULL)", connection);
    for (; version < kOfferSchemaVersion; ++version)
        Execute(db, kMigrations[version], connection);
    Execute(db, "DELETE FROM folioquest_schema", connection);
    ExecuteWith(
        db, "INSERT INTO folioquest_schema(version) VALUES($1)", { std::to_string(version) }, connection);

    // Stores the database has heard of keep what it holds for them: their imported feeds.
    PgResult known = Execute(db, "SELECT store FROM feeds", connection, PGRES_TUPLES_OK);
    std::vector<std::string> knownStores;
    for (int row = 0; row < PQntuples(known.get()); ++row)
        knownStores.emplace_back(PQgetvalue(known.get(), row, 0));

    SqliteStatement stores = PrepareStatement(catalogue.get(), "SELECT slug, name FROM stores ORDER BY slug");
    SqliteStatement offers = PrepareStatement(catalogue.get(),
        "SELECT o.position, b.isbn, o.note, o.price FROM offers AS o JOIN books AS b ON b.id = o.book_id"
        " WHERE o.store = ?1 ORDER BY o.book_id, o.position");
    std::size_t loaded = 0;
    while (sqlite3_step(stores.get()) == SQLITE_ROW) {
        const std::string slug = ColumnText(stores.get(), 0);
        const std::string name = ColumnText(stores.get(), 1);
        if (std::find(knownStores.begin(), knownStores.end(), name) != knownStores.end())
            continue;
        CFeedCopy copy(db, connection);
        CStatementUse use(offers.get());
        BindText(offers.get(), 1, slug);
        while (sqlite3_step(offers.get()) == SQLITE_ROW)
            copy.Put(sqlite3_column_int64(offers.get(), 0), ColumnText(offers.get(), 1),
                ColumnText(offers.get(), 2), ColumnText(offers.get(), 3), "");
        copy.SwapIn(name, slug, true);
        ++loaded;
    }
    Execute(db, "COMMIT", connection);
    // Statistics for the planner at once; feeds imported later are analysed by autovacuum in its next
    // round (until then their partition is read with a bitmap scan: right, a little slower).
    if (loaded > 0)
        Execute(db, "ANALYZE feeds, feed_offers", connection);
    return loaded;
}

} // namespace folioquest
