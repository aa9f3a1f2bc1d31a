// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// Offers in a real PostgreSQL primary and its streaming replica: the same documents as the embedded
// store, atomic feed swaps, refused feeds, a stopped database (503, searches still answered, recovery
// without a restart, the replica carrying on), the connection pool, the password kept out of every
// output, and two server processes sharing one database.
#include "bookserver/offers/PostgresOfferStore.h"
#include "ChildProcess.h"
#include "EditionsFixture.h"
#include "PostgresCluster.h"
#include "ServerHarness.h"
#include "TempDir.h"
#include "bookserver/answers/Documents.h"
#include "bookserver/catalogue/Catalogue.h"
#include "bookserver/import/CatalogueSources.h"
#include "bookserver/import/FeedImport.h"
#include "bookserver/offers/OfferDatabase.h"
#include "bookserver/offers/SqliteOfferStore.h"
#include "bookserver/program/ImportOffersCommand.h"
#include "bookserver/program/StoreTermsCommand.h"
#include "service/BookDetailsReader.h"
#include "service/RequestAddress.h"
#include "service/SearchResultsReader.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

#include <algorithm>
#include <atomic>
#include <csignal>
#include <fstream>
#include <iostream>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

namespace {

CPostgresCluster* g_pCluster = nullptr;
const std::string kProgram = FOLIOQUEST_BOOKSERVER_PROGRAM;

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFeed(const std::filesystem::path& path, const std::vector<std::string>& lines)
{
    std::ofstream out(path, std::ios::binary);
    out << folioquest::kFeedHeader << "\n";
    for (const std::string& line : lines)
        out << line << "\n";
}

// Polls a condition until it holds or the time is up.
template <typename Condition>
bool WaitFor(Condition condition, std::chrono::seconds timeout = std::chrono::seconds(60))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

class PostgresOffers : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_pDir = new TempDir;
        folioquest::EnsureCatalogue(*s_pDir / "catalogue.sqlite", std::nullopt, {});
        folioquest::CCatalogue catalogue(CataloguePath());
        sqlite3* raw = nullptr;
        sqlite3_open_v2(CataloguePath().c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
        folioquest::SqliteConnection db(raw);
        auto isbns = folioquest::PrepareStatement(db.get(), "SELECT isbn FROM books ORDER BY id");
        while (sqlite3_step(isbns.get()) == SQLITE_ROW)
            s_arrIsbns.push_back(folioquest::ColumnText(isbns.get(), 0));
        auto stores = folioquest::PrepareStatement(db.get(), "SELECT count(*) FROM stores");
        sqlite3_step(stores.get());
        s_nStores = static_cast<std::size_t>(sqlite3_column_int64(stores.get(), 0));
    }
    static void TearDownTestSuite()
    {
        delete s_pDir;
        s_pDir = nullptr;
    }

    void SetUp() override
    {
        m_strDatabase = g_pCluster->CreateDatabase();
        ASSERT_EQ(folioquest::InitialiseOfferDatabase(Url(), CataloguePath()), s_nStores);
    }

    static std::filesystem::path CataloguePath() { return *s_pDir / "catalogue.sqlite"; }
    std::string Url(bool primary = true) const { return g_pCluster->Url(m_strDatabase, primary); }

    // The details document as the server writes it from this store of offers.
    static std::string Document(
        folioquest::CCatalogue& catalogue, folioquest::COfferSource& offers, const std::string& isbn)
    {
        const auto book = catalogue.FindBook(isbn);
        return folioquest::BookDetailsDocument(*book,
            folioquest::MergeOffers(catalogue.Offers(isbn), offers.OffersFor(isbn)), "http://127.0.0.1:1");
    }

    // Waits until the replica has replayed everything the primary has written so far.
    void WaitForReplica()
    {
        // Asked in the database every server has: the test's own may not have reached the replica yet.
        const std::string lsn
            = *CPostgresCluster::Sql(g_pCluster->Url("postgres"), "SELECT pg_current_wal_lsn()::text");
        ASSERT_TRUE(WaitFor([&] {
            return CPostgresCluster::Sql(g_pCluster->Url("postgres", false),
                       "SELECT pg_last_wal_replay_lsn() >= '" + lsn + "'::pg_lsn")
                == "t";
        }));
    }

    static TempDir* s_pDir;
    static std::vector<std::string> s_arrIsbns;
    static std::size_t s_nStores;
    TempDir m_dir;
    std::string m_strDatabase;
};

TempDir* PostgresOffers::s_pDir = nullptr;
std::vector<std::string> PostgresOffers::s_arrIsbns;
std::size_t PostgresOffers::s_nStores = 0;

TEST_F(PostgresOffers, EveryShippedBookGetsTheEmbeddedStoresDocumentBeforeAndAfterFeeds)
{
    folioquest::CCatalogue catalogue(CataloguePath());
    folioquest::CSqliteOfferStore embedded(m_dir / "offers.sqlite");
    folioquest::CPostgresOfferStore shared(Url(), "", 4);
    const auto compareAll = [&](const char* when) {
        for (const std::string& isbn : s_arrIsbns)
            ASSERT_EQ(Document(catalogue, shared, isbn), Document(catalogue, embedded, isbn))
                << isbn << " " << when;
    };
    ASSERT_GE(s_arrIsbns.size(), 300u);
    compareAll("as shipped");

    // Feeds whose prices tie with shipped offers, from a shipped store and a new one: the order of equal
    // prices is where the two stores could differ.
    const std::string& first = s_arrIsbns[0];
    const std::string& second = s_arrIsbns[1];
    const auto firstOffers = catalogue.Offers(first);
    const auto secondOffers = catalogue.Offers(second);
    ASSERT_GE(firstOffers.size(), 2u);
    ASSERT_GE(secondOffers.size(), 1u);
    const std::string shippedStore = firstOffers[1].storeName;
    WriteFeed(m_dir / "shipped-store.tsv",
        { first + "\tNew\t" + firstOffers[0].price + "\thttps://feed.example/a",
            second + "\tUsed\t" + secondOffers[0].price + "\thttps://feed.example/b",
            first + "\tUsed\t1.00\thttps://feed.example/c" });
    WriteFeed(m_dir / "new-store.tsv",
        { second + "\tRental\t" + secondOffers[0].price + "\thttps://night.example/1",
            first + "\tNew\t" + firstOffers[0].price + "\thttps://night.example/2" });
    for (folioquest::COfferSource* offers : { static_cast<folioquest::COfferSource*>(&embedded),
             static_cast<folioquest::COfferSource*>(&shared) }) {
        ASSERT_EQ(
            folioquest::ImportFeed(m_dir / "shipped-store.tsv", shippedStore, catalogue, *offers).error, "");
        ASSERT_EQ(
            folioquest::ImportFeed(m_dir / "new-store.tsv", "Night Owl Books", catalogue, *offers).error, "");
    }
    EXPECT_NE(Document(catalogue, shared, first).find("https://night.example/2"), std::string::npos);
    compareAll("after two feeds");

    // Running the set-up again keeps the imported feeds and changes nothing. (Every book's offers read
    // before are kept by the store with the feeds' version; each comparison above shows they are never
    // answered once the feeds have changed.)
    EXPECT_EQ(folioquest::InitialiseOfferDatabase(Url(), CataloguePath()), 0u);
    compareAll("after a second set-up");
}

TEST_F(PostgresOffers, ADatabaseOfTheFirstSchemaIsMigratedWithItsFeedsKept)
{
    // A database as the first schema left it: one store's feed, nothing else.
    const std::string url = g_pCluster->Url(g_pCluster->CreateDatabase());
    const std::string& isbn = s_arrIsbns[0];
    CPostgresCluster::Sql(url,
        "CREATE TABLE folioquest_schema(version integer NOT NULL); INSERT INTO folioquest_schema VALUES (1);"
        "CREATE SEQUENCE feed_ids; SELECT setval('feed_ids', 7);"
        "CREATE TABLE feeds(id bigint PRIMARY KEY, store text NOT NULL UNIQUE, slug text NOT NULL,"
        " ordinal bigint NOT NULL, imported timestamptz NOT NULL, offers bigint NOT NULL);"
        "CREATE TABLE feed_offers(feed bigint NOT NULL, position bigint NOT NULL, isbn text NOT NULL,"
        " note text NOT NULL, price text NOT NULL, link text NOT NULL) PARTITION BY LIST (feed);"
        "CREATE INDEX feed_offers_by_isbn ON feed_offers(isbn);"
        "CREATE TABLE feed_offers_7 PARTITION OF feed_offers FOR VALUES IN (7);"
        "INSERT INTO feed_offers VALUES (7, 1, '"
            + isbn
            + "', 'Used', '$1.00', 'https://old.example/1');"
              "INSERT INTO feeds VALUES (7, 'Old Feed Books', '', 7, now(), 1);");

    // Until it is brought up to date, a node says how.
    try {
        folioquest::CPostgresOfferStore(url, "", 1).OffersFor(isbn);
        ADD_FAILURE() << "a database of schema version 1 was read";
    } catch (const folioquest::OfferStoreError& error) {
        EXPECT_NE(std::string(error.what())
                      .find("schema version 1, not " + std::to_string(folioquest::kOfferSchemaVersion)
                          + "; run folioquest-bookserver offers-init"),
            std::string::npos)
            << error.what();
    }
    // A server on it answers details as a failure of prices; the catalogue is fine.
    {
        folioquest::CPostgresOfferStore offers(url, "", 1);
        CServerHarness node({}, false, &offers, CataloguePath());
        const auto details = node.Get(folioquest::DetailsAddress(node.Settings(), isbn));
        ASSERT_TRUE(details);
        EXPECT_EQ(details->status, 503);
        EXPECT_EQ(details->body, folioquest::MessageDocument("Prices cannot be read right now."));
    }

    EXPECT_EQ(folioquest::InitialiseOfferDatabase(url, CataloguePath()), s_nStores);
    EXPECT_EQ(CPostgresCluster::Sql(url, "SELECT version FROM folioquest_schema"),
        std::to_string(folioquest::kOfferSchemaVersion));
    folioquest::CCatalogue catalogue(CataloguePath());
    folioquest::CPostgresOfferStore shared(url, "", 2);
    EXPECT_NE(Document(catalogue, shared, isbn).find("https://old.example/1"), std::string::npos);
    // Kept answers follow the feeds from the first change on.
    WriteFeed(m_dir / "old.tsv", { isbn + "\tUsed\t2.00\thttps://old.example/2" });
    ASSERT_EQ(folioquest::ImportFeed(m_dir / "old.tsv", "Old Feed Books", catalogue, shared).error, "");
    const std::string after = Document(catalogue, shared, isbn);
    EXPECT_NE(after.find("https://old.example/2"), std::string::npos);
    EXPECT_EQ(after.find("https://old.example/1"), std::string::npos);
}

TEST_F(PostgresOffers, ReadersSeeOneWholeFeedWhileFeedsAreSwapped)
{
    folioquest::CCatalogue catalogue(CataloguePath());
    const std::vector<std::string> isbns(s_arrIsbns.begin(), s_arrIsbns.begin() + 40);
    for (const char* note : { "A", "B" }) {
        std::vector<std::string> lines;
        for (const std::string& isbn : isbns)
            for (int copy = 0; copy < 3; ++copy)
                lines.push_back(
                    isbn + "\t" + note + "\t" + std::to_string(10 + copy) + ".00\thttps://swap.example/");
        WriteFeed(m_dir / (std::string(note) + ".tsv"), lines);
    }
    folioquest::CPostgresOfferStore writer(Url(), "", 1);
    ASSERT_EQ(folioquest::ImportFeed(m_dir / "A.tsv", "Swap Books", catalogue, writer).error, "");
    WaitForReplica();

    std::atomic<bool> stop { false };
    std::atomic<int> mixed { 0 };
    std::atomic<int> reads { 0 };
    std::mutex seenMutex;
    std::set<std::string> seen;
    std::string firstMix;
    const auto read = [&](bool primary) {
        folioquest::CPostgresOfferStore reader(Url(), primary ? "" : Url(false), 2);
        for (std::size_t i = 0; !stop; ++i) {
            const auto found = reader.OffersFor(isbns[i % isbns.size()]);
            std::set<std::string> notes;
            std::size_t count = 0;
            for (const auto& offer : found.offers)
                if (offer.storeName == "Swap Books") {
                    notes.insert(offer.note);
                    ++count;
                }
            if (count != 3 || notes.size() != 1) {
                if (++mixed == 1) {
                    std::lock_guard lock(seenMutex);
                    firstMix = std::string(primary ? "primary" : "replica") + " read " + std::to_string(count)
                        + " offers with " + std::to_string(notes.size()) + " notes";
                }
            } else if (primary) {
                std::lock_guard lock(seenMutex);
                seen.insert(*notes.begin());
            }
            ++reads;
        }
    };
    std::thread primaryReader(read, true);
    std::thread replicaReader(read, false);
    for (const char* note : { "B", "A", "B", "A", "B" }) {
        const int before = reads;
        ASSERT_EQ(
            folioquest::ImportFeed(m_dir / (std::string(note) + ".tsv"), "Swap Books", catalogue, writer)
                .error,
            "");
        // Every import is read while the readers run.
        ASSERT_TRUE(WaitFor([&] { return reads > before + 20; }));
    }
    WaitForReplica();
    stop = true;
    primaryReader.join();
    replicaReader.join();
    EXPECT_EQ(mixed, 0) << firstMix;
    EXPECT_EQ(seen, (std::set<std::string> { "A", "B" }));
    // Replaced feeds leave no tables behind.
    EXPECT_EQ(
        CPostgresCluster::Sql(Url(), "SELECT count(*) FROM pg_tables WHERE tablename LIKE 'feed_offers_%'"),
        CPostgresCluster::Sql(Url(), "SELECT count(*) FROM feeds"));
}

TEST_F(PostgresOffers, BadFeedIsRefusedWholeWithAMessageAndLeavesNoTrace)
{
    folioquest::CCatalogue catalogue(CataloguePath());
    folioquest::CPostgresOfferStore offers(Url(), "", 2);
    const std::string& isbn = s_arrIsbns[5];
    WriteFeed(m_dir / "good.tsv", { isbn + "\tNew\t5.00\thttps://good.example/" });
    WriteFeed(m_dir / "bad.tsv",
        { isbn + "\tNew\t6.00\thttps://bad.example/", s_arrIsbns[6] + "\tNew\t7.00\thttps://bad.example/",
            s_arrIsbns[7] + "\tNew\tfree\thttps://bad.example/" });
    ASSERT_EQ(folioquest::ImportFeed(m_dir / "good.tsv", "Steady Books", catalogue, offers).error, "");
    const std::string before = Document(catalogue, offers, isbn);
    const std::string tables = "SELECT count(*) FROM pg_tables WHERE tablename LIKE 'feed_offers_%'";
    const auto tablesBefore = CPostgresCluster::Sql(Url(), tables);

    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(folioquest::RunImportOffers({ "--catalogue", CataloguePath().string(), "--offers", Url(),
                                              "--store", "Steady Books", (m_dir / "bad.tsv").string() },
                  out, err),
        1);
    EXPECT_NE(err.str().find("bad.tsv:4: \"free\" is not a price"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("The feed was refused; nothing changed."), std::string::npos);
    EXPECT_EQ(Document(catalogue, offers, isbn), before);
    EXPECT_EQ(CPostgresCluster::Sql(Url(), tables), tablesBefore);

    // A database without the schema is named as such, never half written.
    const std::string bare = g_pCluster->CreateDatabase();
    std::ostringstream bareErr;
    EXPECT_EQ(folioquest::RunImportOffers(
                  { "--catalogue", CataloguePath().string(), "--offers", g_pCluster->Url(bare), "--store",
                      "Steady Books", (m_dir / "good.tsv").string() },
                  out, bareErr),
        1);
    EXPECT_NE(bareErr.str().find("run folioquest-bookserver offers-init first"), std::string::npos)
        << bareErr.str();
    EXPECT_EQ(bareErr.str().find(CPostgresCluster::kPassword), std::string::npos) << bareErr.str();
}

TEST_F(PostgresOffers, AFeedThatWouldEmptyAStoreNeedsForce)
{
    folioquest::CCatalogue catalogue(CataloguePath());
    folioquest::CPostgresOfferStore offers(Url(), "", 2);
    const std::string& isbn = s_arrIsbns[8];
    WriteFeed(m_dir / "two.tsv",
        { isbn + "\tNew\t5.00\thttps://good.example/",
            s_arrIsbns[9] + "\tNew\t6.00\thttps://good.example/" });
    WriteFeed(m_dir / "none.tsv", {});
    EXPECT_EQ(offers.FeedOfferCount("Emptied Books"), std::nullopt);
    ASSERT_EQ(folioquest::ImportFeed(m_dir / "two.tsv", "Emptied Books", catalogue, offers).error, "");
    EXPECT_EQ(offers.FeedOfferCount("Emptied Books"), 2u);
    const std::string before = Document(catalogue, offers, isbn);

    const folioquest::FeedImportResult refused
        = folioquest::ImportFeed(m_dir / "none.tsv", "Emptied Books", catalogue, offers);
    EXPECT_NE(refused.error.find("and Emptied Books has 2 offers now"), std::string::npos) << refused.error;
    EXPECT_EQ(Document(catalogue, offers, isbn), before);

    folioquest::FeedImportOptions force;
    force.bAllowEmptying = true;
    EXPECT_EQ(
        folioquest::ImportFeed(m_dir / "none.tsv", "Emptied Books", catalogue, offers, force).error, "");
    EXPECT_EQ(offers.FeedOfferCount("Emptied Books"), 0u);
    EXPECT_NE(Document(catalogue, offers, isbn), before);
}

// What the status page shows of a store: its feed's offers and when they were imported.
TEST_F(PostgresOffers, FeedsTellEachStoresOffersAndImport)
{
    folioquest::CCatalogue catalogue(CataloguePath());
    folioquest::CPostgresOfferStore offers(Url(), "", 2);
    WriteFeed(m_dir / "status.tsv",
        { s_arrIsbns[10] + "\tNew\t5.00\thttps://good.example/",
            s_arrIsbns[11] + "\tUsed\t4.00\thttps://good.example/",
            s_arrIsbns[12] + "\tNew\t7.00\thttps://good.example/" });
    const auto before = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    ASSERT_EQ(folioquest::ImportFeed(m_dir / "status.tsv", "Status Books", catalogue, offers).error, "");
    const std::vector<folioquest::FeedStatus> feeds = offers.Feeds();
    const auto found = std::find_if(feeds.begin(), feeds.end(),
        [](const folioquest::FeedStatus& feed) { return feed.storeName == "Status Books"; });
    ASSERT_NE(found, feeds.end());
    EXPECT_EQ(found->offers, 3u);
    ASSERT_TRUE(found->imported);
    EXPECT_GE(*found->imported, before);
    EXPECT_LE(*found->imported, std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()));
    EXPECT_TRUE(std::is_sorted(
        feeds.begin(), feeds.end(), [](const auto& a, const auto& b) { return a.storeName < b.storeName; }));
}

TEST_F(PostgresOffers, AMerchantFeedSwapsInWholeOrIsRefusedWhole)
{
    folioquest::CCatalogue catalogue(CataloguePath());
    folioquest::CPostgresOfferStore offers(Url(), "", 2);
    const std::string& isbn = s_arrIsbns[8];
    const auto merchant = [&](const std::string& name, const std::string& secondLink) {
        std::ofstream(m_dir / name, std::ios::binary)
            << "id\tgtin\tprice\tavailability\tcondition\tlink\n"
            << "A\t" << isbn << "\t12.34 EUR\tin_stock\tused\thttps://shop.example/a\n"
            << "B\t" << s_arrIsbns[9] << "\t3.00 USD\tin_stock\tnew\t" << secondLink << "\n";
        std::ostringstream out;
        std::ostringstream err;
        const int exit = folioquest::RunImportOffers(
            { "--catalogue", CataloguePath().string(), "--offers", Url(), "--store", "Merchant Books",
                "--format", "merchant", (m_dir / name).string() },
            out, err);
        return std::make_pair(exit, err.str());
    };
    ASSERT_EQ(merchant("good.txt", "https://shop.example/b").first, 0);
    const std::string before = Document(catalogue, offers, isbn);
    EXPECT_NE(before.find("<note>Used</note><store>Merchant Books</store><price>\xE2\x82\xAC"
                          "12.34</price><link>https://shop.example/a</link>"),
        std::string::npos)
        << before;

    const std::string tables = "SELECT count(*) FROM pg_tables WHERE tablename LIKE 'feed_offers_%'";
    const auto tablesBefore = CPostgresCluster::Sql(Url(), tables);
    const auto [exit, err] = merchant("bad.txt", "mailto:shop@example.org");
    EXPECT_EQ(exit, 1);
    EXPECT_NE(
        err.find("bad.txt:3: item 2, link: \"mailto:shop@example.org\" is not an http or https address"),
        std::string::npos)
        << err;
    EXPECT_EQ(Document(catalogue, offers, isbn), before);
    EXPECT_EQ(CPostgresCluster::Sql(Url(), tables), tablesBefore);
}

namespace {

bool SameTerms(
    const std::vector<folioquest::ShippingTerms>& a, const std::vector<folioquest::ShippingTerms>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.storeName == y.storeName && x.shipping == y.shipping && x.perBook == y.perBook
            && x.freeOver == y.freeOver;
    });
}

std::string Names(const std::vector<folioquest::ShippingTerms>& terms)
{
    std::string names;
    for (const auto& t : terms)
        names += t.storeName + "=" + t.shipping + "/" + t.perBook + "/" + t.freeOver + ";";
    return names;
}

} // namespace

TEST_F(PostgresOffers, ShippingTermsAreKeptReplacedAndForgottenAsTheEmbeddedStoreKeepsThem)
{
    folioquest::CCatalogue catalogue(CataloguePath());
    folioquest::CSqliteOfferStore embedded(m_dir / "offers.sqlite");
    folioquest::CPostgresOfferStore shared(Url(), "", 2);
    const auto answered = [&](folioquest::COfferSource& offers) {
        return folioquest::MergeTerms(catalogue.ShippedTerms(), offers.Terms());
    };
    ASSERT_EQ(answered(shared).size(), s_nStores);
    const std::string& isbn = s_arrIsbns[3];
    WriteFeed(m_dir / "feed.tsv", { isbn + "\tUsed\t7.00\thttps://terms.example/1" });
    for (folioquest::COfferSource* offers : { static_cast<folioquest::COfferSource*>(&embedded),
             static_cast<folioquest::COfferSource*>(&shared) }) {
        offers->SetTerms(
            "Campus Corner Books", folioquest::ShippingTerms { "Campus Corner Books", "$2.99", "$0.50", "" });
        offers->SetTerms("RentaLeaf Textbook Rentals", std::nullopt);
        offers->SetTerms(
            "Night Owl Books", folioquest::ShippingTerms { "Night Owl Books", "$1.00", "$1.00", "$9.00" });
        // A feed that carries terms replaces them only when it is committed.
        {
            auto writer = offers->BeginFeed("Night Owl Books");
            writer->Add(folioquest::FeedOffer { isbn, "Used", "$7.00", "https://terms.example/1" });
            writer->SetTerms(folioquest::ShippingTerms { "Night Owl Books", "$8.00", "$0.00", "" });
        }
        ASSERT_EQ(
            folioquest::ImportFeed(m_dir / "feed.tsv", "Blue Heron Books", catalogue, *offers).error, "");
    }
    // Read once, kept with the feeds' version, and read again once they change.
    ASSERT_TRUE(SameTerms(answered(shared), answered(embedded))) << Names(answered(shared));
    EXPECT_EQ(answered(shared).size(), s_nStores);
    EXPECT_NE(Names(answered(shared)).find("Campus Corner Books=$2.99/$0.50/;"), std::string::npos);
    EXPECT_EQ(Names(answered(shared)).find("RentaLeaf"), std::string::npos);
    shared.SetTerms("Night Owl Books", std::nullopt);
    EXPECT_EQ(Names(answered(shared)).find("Night Owl"), std::string::npos) << Names(answered(shared));

    // The currency of a store's offers: its feed's first, shipped stores' included.
    EXPECT_EQ(shared.FeedPrice("Blue Heron Books").firstPrice, "$7.00");
    EXPECT_EQ(embedded.FeedPrice("Blue Heron Books").firstPrice, "$7.00");
    EXPECT_TRUE(shared.FeedPrice("Campus Corner Books").hasFeed);
    EXPECT_FALSE(shared.FeedPrice("Night Owl Books").hasFeed);

    // The replica answers the same terms once it has replayed them.
    folioquest::CPostgresOfferStore replica(Url(), Url(false), 1);
    const auto primaryTerms = answered(shared);
    EXPECT_TRUE(WaitFor([&] { return SameTerms(answered(replica), primaryTerms); })) << Names(
        answered(replica)) << "\n" << Names(primaryTerms);
}

TEST_F(PostgresOffers, ADatabaseOfTheSecondSchemaGetsTermsFromOffersInitWithItsFeedsKept)
{
    const std::string& isbn = s_arrIsbns[5];
    folioquest::CCatalogue catalogue(CataloguePath());
    {
        folioquest::CPostgresOfferStore offers(Url(), "", 1);
        WriteFeed(m_dir / "feed.tsv", { isbn + "\tUsed\t3.00\thttps://second.example/1" });
        ASSERT_EQ(
            folioquest::ImportFeed(m_dir / "feed.tsv", "Second Schema Books", catalogue, offers).error, "");
    }
    // As the second schema had it: no terms.
    CPostgresCluster::Sql(Url(), "DROP TABLE store_terms; UPDATE folioquest_schema SET version = 2");
    try {
        folioquest::CPostgresOfferStore(Url(), "", 1).Terms();
        ADD_FAILURE() << "a database of schema version 2 was read";
    } catch (const folioquest::OfferStoreError& error) {
        EXPECT_NE(
            std::string(error.what()).find("schema version 2, not 3; run folioquest-bookserver offers-init"),
            std::string::npos)
            << error.what();
    }
    EXPECT_EQ(folioquest::InitialiseOfferDatabase(Url(), CataloguePath()), 0u);
    EXPECT_EQ(CPostgresCluster::Sql(Url(), "SELECT version FROM folioquest_schema"), "3");
    folioquest::CPostgresOfferStore offers(Url(), "", 1);
    EXPECT_NE(Document(catalogue, offers, isbn).find("https://second.example/1"), std::string::npos);
    EXPECT_TRUE(offers.Terms().terms.empty());

    // The command sets terms there, and a node answers them with the shipped ones.
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(folioquest::RunStoreTerms(
                  { "--catalogue", CataloguePath().string(), "--offers", Url(), "--store",
                      "Second Schema Books", "--shipping", "4.00 USD", "--free-over", "20 USD" },
                  out, err),
        0)
        << err.str();
    EXPECT_EQ(folioquest::RunStoreTerms({ "--catalogue", CataloguePath().string(), "--offers", Url(),
                                            "--store", "Second Schema Books", "--shipping", "4.00 GBP" },
                  out, err),
        1);
    EXPECT_NE(err.str().find("are in USD ($3.00)"), std::string::npos) << err.str();
    CServerHarness node({}, false, &offers, CataloguePath());
    const auto stores = node.Get("/api_stores.php?auth_code=" + kTestAccessCode);
    ASSERT_TRUE(stores);
    EXPECT_NE(stores->body.find("<store><name>Second Schema Books</name><shipping>$4.00</shipping>"
                                "<perbook>$0.00</perbook><freeover>$20.00</freeover></store>"),
        std::string::npos)
        << stores->body;
    EXPECT_NE(
        stores->body.find("<name>Campus Corner Books</name><shipping>$3.99</shipping>"), std::string::npos);
}

TEST_F(PostgresOffers, EditionsAndBatchOffersAnswerTheSharedFeedsAsTheEmbeddedStoreDoes)
{
    editions::BuildEditionsCatalogue(m_dir / "editions.sqlite");
    folioquest::CPostgresOfferStore postgres(Url(), "", 2);
    folioquest::CSqliteOfferStore embedded(m_dir / "editions.offers.sqlite");
    CServerHarness postgresNode({}, false, &postgres, m_dir / "editions.sqlite");
    CServerHarness embeddedNode({}, false, &embedded, m_dir / "editions.sqlite");
    const auto answers = [](CServerHarness& node) {
        const auto others = node.Get(folioquest::EditionsAddress(node.Settings(), editions::kEleventh));
        const auto lowest = node.Get(
            folioquest::LowestAddress(node.Settings(), std::vector { editions::kTwelfth, editions::kTenth }));
        return (others ? others->body : std::string("no answer")) + (lowest ? lowest->body : "no answer");
    };
    const auto feed = [](folioquest::COfferSource& offers, const std::string& price) {
        auto writer = offers.BeginFeed("Feed Books");
        writer->Add(folioquest::FeedOffer { editions::kTwelfth, "Used", price, "https://feed.example/12" });
        writer->Commit();
    };
    EXPECT_EQ(answers(postgresNode), answers(embeddedNode));
    // Each new feed counts from the next request on, the kept reads of the database notwithstanding.
    for (const std::string price : { "$9.00", "$7.00" }) {
        feed(postgres, price);
        feed(embedded, price);
        const std::string answered = answers(postgresNode);
        EXPECT_EQ(answered, answers(embeddedNode));
        EXPECT_NE(answered.find("<lowest>" + price + "</lowest>"), std::string::npos) << answered;
        EXPECT_NE(answered.find("<note>Used</note><store>Feed Books</store><price>" + price + "</price>"),
            std::string::npos)
            << answered;
    }
}

TEST_F(PostgresOffers, PoolOpensAtMostItsSizeAndReusesConnections)
{
    folioquest::CPostgresOfferStore offers(Url(), "", 4);
    for (int i = 0; i < 50; ++i)
        offers.OffersFor(s_arrIsbns[static_cast<std::size_t>(i)]);
    EXPECT_EQ(offers.OpenConnections(), 1u);

    std::atomic<std::size_t> most { 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < 16; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 30; ++i) {
                offers.OffersFor(s_arrIsbns[static_cast<std::size_t>(t * 7 + i)]);
                std::size_t open = offers.OpenConnections();
                std::size_t seen = most;
                while (open > seen && !most.compare_exchange_weak(seen, open))
                    ;
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_LE(most, 4u);
    EXPECT_LE(std::stoi(*CPostgresCluster::Sql(Url(),
                  "SELECT count(*) FROM pg_stat_activity WHERE application_name = 'folioquest-bookserver'"
                  " AND datname = '"
                      + m_strDatabase + "'")),
        4);
}

// One server node on the primary, one on the replica; PostgreSQL's primary stops and starts again.
TEST_F(PostgresOffers, StoppedPrimaryFailsDetailsWith503WhileSearchesAndTheReplicaAnswer)
{
    folioquest::CPostgresOfferStore primaryOffers(Url(), "", folioquest::kBookServerWorkerThreads);
    folioquest::CPostgresOfferStore replicaOffers(Url(), Url(false), folioquest::kBookServerWorkerThreads);
    CServerHarness primaryNode({}, false, &primaryOffers, CataloguePath());
    CServerHarness replicaNode({}, false, &replicaOffers, CataloguePath());
    const std::string& isbn = s_arrIsbns[3];
    const auto details
        = [&](CServerHarness& node) { return node.Get(folioquest::DetailsAddress(node.Settings(), isbn)); };
    // The document without the node's own address.
    const auto offersOf = [](const CServerHarness& node, std::string body) {
        for (auto at = body.find(node.Base()); at != std::string::npos; at = body.find(node.Base()))
            body.replace(at, node.Base().size(), "BASE");
        return body;
    };
    WaitForReplica();
    const auto before = details(primaryNode);
    ASSERT_TRUE(before);
    ASSERT_EQ(before->status, 200);
    ASSERT_FALSE(folioquest::ReadBookDetailsDocument(before->body).offers.empty());

    g_pCluster->StopPrimary();
    const auto failed = details(primaryNode);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->status, 503);
    EXPECT_NE(failed->body.find("Prices cannot be read right now."), std::string::npos);
    const auto search = primaryNode.Get(folioquest::SearchAddress(primaryNode.Settings(), "calculus", 1));
    ASSERT_TRUE(search);
    EXPECT_EQ(search->status, 200);
    EXPECT_FALSE(folioquest::ReadSearchResultsDocument(search->body).rows.empty());
    const auto fromReplica = details(replicaNode);
    ASSERT_TRUE(fromReplica);
    EXPECT_EQ(fromReplica->status, 200);
    EXPECT_EQ(offersOf(replicaNode, fromReplica->body), offersOf(primaryNode, before->body));

    // An import says why it failed; nothing holds the password.
    WriteFeed(m_dir / "feed.tsv", { isbn + "\tNew\t5.00\thttps://late.example/" });
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(folioquest::RunImportOffers({ "--catalogue", CataloguePath().string(), "--offers", Url(),
                                              "--store", "Late Books", (m_dir / "feed.tsv").string() },
                  out, err),
        1);
    EXPECT_NE(
        err.str().find("cannot connect to the offers database at postgresql://folioquest:***@127.0.0.1:"),
        std::string::npos)
        << err.str();
    std::string log;
    for (const std::string& line : primaryNode.Log())
        log += line + "\n";
    EXPECT_NE(log.find("offers database unavailable"), std::string::npos) << log;
    for (const std::string& text : { err.str(), out.str(), log })
        EXPECT_EQ(text.find(CPostgresCluster::kPassword), std::string::npos) << text;

    // Back again: the same server answers at once, without a restart.
    g_pCluster->StartPrimary();
    const auto after = details(primaryNode);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->status, 200);
    EXPECT_EQ(after->body, before->body);
}

// Two folioquest-bookserver processes on copies of one catalogue share the primary; the second reads
// from the replica.
TEST_F(PostgresOffers, TwoServerNodesAnswerOneImportedFeedAndRideOutAStoppedPrimary)
{
    for (const char* node : { "one", "two" }) {
        std::filesystem::create_directories(m_dir / node);
        std::filesystem::copy_file(CataloguePath(), m_dir / node / "catalogue.sqlite");
    }
    const auto start = [&](const char* node, std::vector<std::string> offers) {
        std::vector<std::string> arguments { "--port", "0", "--catalogue",
            (m_dir / node / "catalogue.sqlite").string() };
        arguments.insert(arguments.end(), offers.begin(), offers.end());
        return std::make_unique<CChildProcess>(kProgram, arguments,
            std::vector<std::string> { "FOLIOQUEST_ACCESS_CODE=" + kTestAccessCode },
            (m_dir / node / "stderr.txt").string());
    };
    auto one = start("one", { "--offers", Url() });
    auto two = start("two", { "--offers", Url(), "--offers-read", Url(false) });
    const auto portOf = [](CChildProcess& process) {
        std::smatch match;
        const auto line = process.ReadLine();
        return line
                && std::regex_match(*line, match, std::regex(R"(listening on http://127\.0\.0\.1:([0-9]+))"))
            ? std::stoi(match[1])
            : -1;
    };
    const int portOne = portOf(*one);
    const int portTwo = portOf(*two);
    ASSERT_GT(portOne, 0);
    ASSERT_GT(portTwo, 0);
    const std::string& isbn = s_arrIsbns[10];
    const auto details = [&](int port) {
        folioquest::ServiceSettings settings;
        settings.baseAddress = "http://127.0.0.1:" + std::to_string(port);
        settings.accessCode = kTestAccessCode;
        httplib::Client client("127.0.0.1", port);
        auto result
            = client.Get(folioquest::DetailsAddress(settings, isbn).substr(settings.baseAddress.size()));
        std::pair<int, std::vector<folioquest::BookOffer>> answer { result ? result->status : -1, {} };
        if (result && result->status == 200)
            answer.second = folioquest::ReadBookDetailsDocument(result->body).offers;
        return answer;
    };
    const auto hasFeedOffer = [&](int port) {
        const auto answer = details(port);
        return answer.first == 200 && !answer.second.empty() && answer.second[0].store == "Night Owl Books"
            && answer.second[0].price == "$0.99";
    };

    WriteFeed(m_dir / "feed.tsv", { isbn + "\tNew\t0.99\thttps://night.example/" + isbn });
    CChildProcess import(kProgram,
        { "import-offers", "--catalogue", (m_dir / "one" / "catalogue.sqlite").string(), "--offers", Url(),
            "--store", "Night Owl Books", (m_dir / "feed.tsv").string() },
        {}, (m_dir / "import.txt").string());
    const std::string imported = import.ReadRest();
    ASSERT_EQ(import.Wait(), 0) << ReadFile(m_dir / "import.txt");
    EXPECT_EQ(
        imported, "Imported 1 offer for Night Owl Books; skipped 0 lines for ISBNs not in the catalogue.\n");
    EXPECT_TRUE(hasFeedOffer(portOne));
    EXPECT_TRUE(WaitFor([&] { return hasFeedOffer(portTwo); }));

    g_pCluster->StopPrimary();
    EXPECT_EQ(details(portOne).first, 503);
    EXPECT_TRUE(hasFeedOffer(portTwo));
    g_pCluster->StartPrimary();
    EXPECT_TRUE(hasFeedOffer(portOne));

    for (auto* process : { one.get(), two.get() }) {
        process->Signal(SIGTERM);
        EXPECT_EQ(process->Wait(), 0);
    }
    for (const char* file : { "one/stderr.txt", "two/stderr.txt", "import.txt" }) {
        const std::string text = ReadFile(m_dir / file);
        EXPECT_EQ(text.find(CPostgresCluster::kPassword), std::string::npos) << file << ": " << text;
    }
    EXPECT_NE(ReadFile(m_dir / "one/stderr.txt").find("offers from postgresql://folioquest:***@127.0.0.1:"),
        std::string::npos);
}

extern "C" void StopClusterAndDie(int signal)
{
    CPostgresCluster::StopAfterCrash();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    const auto binaries = CPostgresCluster::FindBinaries();
    if (!binaries) {
        std::cerr << "PostgreSQL's server programs (initdb, pg_ctl) are not installed: skipped\n";
        return 77;
    }
    folioquest::PrepareSqlite();
    for (int signal : { SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGINT, SIGTERM })
        std::signal(signal, StopClusterAndDie);
#if defined(__SANITIZE_ADDRESS__)
    // A sanitizer's report ends the program without a signal.
    __sanitizer_set_death_callback(&CPostgresCluster::StopAfterCrash);
#endif
    try {
        CPostgresCluster cluster(*binaries);
        g_pCluster = &cluster;
        const int result = RUN_ALL_TESTS();
        g_pCluster = nullptr;
        return result;
    } catch (const std::exception& error) {
        std::cerr << "cannot run PostgreSQL for the tests: " << error.what() << "\n";
        return 1;
    }
}
