// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// Importing a store feed of 1,000,000 lines, against the floor of a bare SQLite insert of the same rows in
// one transaction (the same table and index, the same settings); the same offers as a Merchant Center
// feed (tab-separated and RSS XML) against our own feed of them; keyword searches on the server while
// such a feed imports, against the same searches without it. The catalogue has 100,000 invented books
// (built here once), or the one FOLIOQUEST_BENCH_FEED_CATALOGUE names. Also a catalogue built from
// 100,000 ONIX product records, against one built from the same books without reading any file, and
// the searches per second on each.
#include "GoalTable.h"
#include "RunningBookServer.h"
#include "bookserver/catalogue/Catalogue.h"
#include "bookserver/catalogue/CataloguePool.h"
#include "bookserver/import/BackgroundPriority.h"
#include "bookserver/import/CatalogueImport.h"
#include "bookserver/import/CatalogueSources.h"
#include "bookserver/import/FeedImport.h"
#include "bookserver/offers/SqliteOfferStore.h"
#include "service/SqliteHandles.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string kCode = "BenchAccessCode0123456789abcde";
constexpr std::uint64_t kCatalogueBooks = 100'000;
constexpr std::uint64_t kFeedLines = 1'000'000;

struct FeedRow
{
    std::string isbn;
    std::string note;
    std::string price;
    std::string link;
};

// The bench's folder, catalogue and feed, made once.
struct Fixture
{
    fs::path dir;
    fs::path catalogue;
    fs::path feed;
    fs::path merchantTsv;
    fs::path merchantXml;
    std::vector<FeedRow> rows;

    Fixture()
    {
        dir = fs::temp_directory_path() / ("folioquest-feed-bench-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        std::uint64_t books = kCatalogueBooks;
        if (const char* named = std::getenv("FOLIOQUEST_BENCH_FEED_CATALOGUE"); named && *named) {
            catalogue = named;
            books = folioquest::CCatalogue(catalogue).BookCount();
        } else {
            catalogue = dir / "catalogue.sqlite";
            folioquest::BuildSyntheticCatalogue(catalogue, books);
        }
        feed = dir / "feed.tsv";
        std::ofstream out(feed, std::ios::binary);
        out << "isbn\tnote\tprice\tlink\n";
        rows.reserve(kFeedLines);
        for (std::uint64_t i = 0; i < kFeedLines; ++i) {
            // Every book at least once, spread over the catalogue as a store's list is.
            const std::uint64_t book = (i * 7919) % books;
            FeedRow row;
            row.isbn = folioquest::SyntheticBook(book).isbn;
            row.note = i % 3 == 0 ? "Used" : "New";
            row.price = std::to_string(5 + i % 200);
            row.price.insert(row.price.begin(), '$');
            row.price.append(".").append(std::to_string(10 + i % 90));
            row.link = "https://store.example/books/";
            row.link.append(std::to_string(i));
            out << row.isbn << '\t' << row.note << '\t' << row.price << '\t' << row.link << '\n';
            rows.push_back(std::move(row));
        }
        WriteMerchantFeeds(books);
    }

    // The same offers as a store publishes them for shopping search engines, with the attributes such
    // a feed carries besides (id, title, image link, brand).
    void WriteMerchantFeeds(std::uint64_t books)
    {
        merchantTsv = dir / "merchant.tsv";
        merchantXml = dir / "merchant.xml";
        std::ofstream tsv(merchantTsv, std::ios::binary);
        std::ofstream xml(merchantXml, std::ios::binary);
        tsv << "id\ttitle\tlink\timage_link\tavailability\tprice\tcondition\tbrand\tgtin\n";
        xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\" "
               "xmlns:g=\"http://base.google.com/ns/1.0\">\n<channel>\n<title>Bench Store</title>\n";
        std::string title;
        for (std::uint64_t i = 0; i < rows.size(); ++i) {
            const FeedRow& row = rows[i];
            title = folioquest::SyntheticBook((i * 7919) % books).title;
            const std::string price = row.price.substr(1) + " USD";
            const char* condition = row.note == "Used" ? "used" : "new";
            tsv << "SKU-" << i << '\t' << title << '\t' << row.link << "\thttps://store.example/images/" << i
                << ".jpg\tin_stock\t" << price << '\t' << condition << "\tBench Press\t" << row.isbn << '\n';
            xml << "<item>\n<g:id>SKU-" << i << "</g:id>\n<title>" << title << "</title>\n<link>" << row.link
                << "</link>\n<g:image_link>https://store.example/images/" << i
                << ".jpg</g:image_link>\n<g:availability>in_stock</g:availability>\n<g:price>" << price
                << "</g:price>\n<g:condition>" << condition
                << "</g:condition>\n<g:brand>Bench Press</g:brand>\n<g:gtin>" << row.isbn
                << "</g:gtin>\n</item>\n";
        }
        xml << "</channel>\n</rss>\n";
    }
    ~Fixture()
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

Fixture& TheFixture()
{
    static Fixture fixture;
    return fixture;
}

void RemoveDatabase(const fs::path& path)
{
    for (const char* suffix : { "", "-wal", "-shm", "-journal" })
        fs::remove(path.string() + suffix);
}

// The floor: a bare insert of the same rows in one transaction, into the same table and index with the
// same settings. Returns its time in milliseconds.
double BareInsertMs(Fixture& fixture)
{
    const fs::path path = fixture.dir / "bare.sqlite";
    RemoveDatabase(path);
    const auto start = Clock::now();
    sqlite3* raw = nullptr;
    sqlite3_open(path.string().c_str(), &raw);
    folioquest::SqliteConnection db(raw);
    folioquest::ExecuteSql(db.get(),
        "PRAGMA journal_mode = WAL; PRAGMA cache_size = -262144; PRAGMA synchronous = NORMAL;"
        "CREATE TABLE feed_offers(feed INTEGER NOT NULL, isbn TEXT NOT NULL, note TEXT NOT NULL,"
        " price TEXT NOT NULL, link TEXT NOT NULL);"
        "CREATE INDEX feed_offers_by_isbn ON feed_offers(isbn);"
        "BEGIN IMMEDIATE");
    folioquest::SqliteStatement insert = folioquest::PrepareStatement(
        db.get(), "INSERT INTO feed_offers(feed, isbn, note, price, link) VALUES(1, ?1, ?2, ?3, ?4)");
    sqlite3_stmt* s = insert.get();
    for (const FeedRow& row : fixture.rows) {
        sqlite3_bind_text(s, 1, row.isbn.data(), int(row.isbn.size()), SQLITE_STATIC);
        sqlite3_bind_text(s, 2, row.note.data(), int(row.note.size()), SQLITE_STATIC);
        sqlite3_bind_text(s, 3, row.price.data(), int(row.price.size()), SQLITE_STATIC);
        sqlite3_bind_text(s, 4, row.link.data(), int(row.link.size()), SQLITE_STATIC);
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    insert.reset();
    folioquest::ExecuteSql(db.get(), "COMMIT");
    db.reset();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The whole import as the command runs it: the file read and checked entry by entry, each ISBN looked up
// in the catalogue, the offers written and the feed made current. Its time in milliseconds, or a
// negative one when the import failed.
double ImportFileMs(
    Fixture& fixture, folioquest::CCatalogue& catalogue, const fs::path& feed, folioquest::FeedFormat format)
{
    const fs::path path = fixture.dir / "import.offers.sqlite";
    RemoveDatabase(path);
    folioquest::FeedImportOptions options;
    options.format = format;
    const auto start = Clock::now();
    {
        // Closed inside the time, as the command's store is (its last checkpoint included).
        folioquest::CSqliteOfferStore offers(path);
        const folioquest::FeedImportResult result
            = folioquest::ImportFeed(feed, "Bench Store", catalogue, offers, options);
        if (!result.error.empty() || result.imported != kFeedLines)
            return -1;
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double ImportFeedMs(Fixture& fixture, folioquest::CCatalogue& catalogue)
{
    return ImportFileMs(fixture, catalogue, fixture.feed, folioquest::FeedFormat::Own);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Import and floor in alternating rounds, median of each: both meet the same disk and the same load
// (the write-back of the round before, other work on the machine).
void BM_ImportAgainstBareInsert(benchmark::State& state)
{
    Fixture& fixture = TheFixture();
    folioquest::CCatalogue catalogue(fixture.catalogue);
    std::vector<double> imports;
    std::vector<double> bares;
    for (auto _ : state)
        for (int round = 0; round < 4; ++round) {
            bares.push_back(BareInsertMs(fixture));
            const double importMs = ImportFeedMs(fixture, catalogue);
            if (importMs < 0) {
                state.SkipWithError("import failed");
                return;
            }
            imports.push_back(importMs);
        }
    state.counters["import_ms"] = Median(imports);
    state.counters["bare_insert_ms"] = Median(bares);
}
BENCHMARK(BM_ImportAgainstBareInsert)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The same million offers as a Merchant Center feed, tab-separated and as RSS XML, against our own feed
// of them, in alternating rounds.
void BM_MerchantAgainstOwnFeed(benchmark::State& state)
{
    Fixture& fixture = TheFixture();
    folioquest::CCatalogue catalogue(fixture.catalogue);
    std::vector<double> own;
    std::vector<double> tsv;
    std::vector<double> xml;
    for (auto _ : state)
        for (int round = 0; round < 3; ++round) {
            own.push_back(ImportFeedMs(fixture, catalogue));
            tsv.push_back(
                ImportFileMs(fixture, catalogue, fixture.merchantTsv, folioquest::FeedFormat::Merchant));
            xml.push_back(
                ImportFileMs(fixture, catalogue, fixture.merchantXml, folioquest::FeedFormat::Merchant));
            if (own.back() < 0 || tsv.back() < 0 || xml.back() < 0) {
                state.SkipWithError("import failed");
                return;
            }
        }
    state.counters["own_ms"] = Median(own);
    state.counters["merchant_tsv_ms"] = Median(tsv);
    state.counters["merchant_xml_ms"] = Median(xml);
}
BENCHMARK(BM_MerchantAgainstOwnFeed)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

constexpr std::uint64_t kOnixRecords = 100'000;

// 100,000 ONIX 3.0 product records of the invented books, as a publisher's message.
fs::path OnixRecords(Fixture& fixture)
{
    const fs::path path = fixture.dir / "records.xml";
    if (fs::exists(path))
        return path;
    std::ofstream out(path, std::ios::binary);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ONIXMessage release=\"3.0\" "
           "xmlns=\"http://ns.editeur.org/onix/3.0/reference\">\n<Header><Sender><SenderName>Bench Press"
           "</SenderName></Sender><SentDateTime>20260601</SentDateTime></Header>\n";
    for (std::uint64_t i = 0; i < kOnixRecords; ++i) {
        const folioquest::Book book = folioquest::SyntheticBook(i);
        out << "<Product>\n<RecordReference>bench." << i
            << "</RecordReference>\n<NotificationType>03</"
               "NotificationType>\n<ProductIdentifier><ProductIDType>15"
               "</ProductIDType><IDValue>"
            << book.isbn
            << "</IDValue></ProductIdentifier>\n<DescriptiveDetail><ProductComposition>00</"
               "ProductComposition>"
               "<ProductForm>BC</ProductForm>\n<TitleDetail><TitleType>01</TitleType><TitleElement>"
               "<TitleElementLevel>01</TitleElementLevel><TitleText>"
            << book.title << "</TitleText></TitleElement></TitleDetail>\n";
        std::size_t start = 0;
        for (int sequence = 1;; ++sequence) {
            const std::size_t comma = book.authors.find(", ", start);
            out << "<Contributor><SequenceNumber>" << sequence
                << "</SequenceNumber><ContributorRole>A01</ContributorRole><PersonName>"
                << book.authors.substr(start, comma == std::string::npos ? std::string::npos : comma - start)
                << "</PersonName></Contributor>\n";
            if (comma == std::string::npos)
                break;
            start = comma + 2;
        }
        out << "</DescriptiveDetail>\n<PublishingDetail><PublishingDate><PublishingDateRole>01"
               "</PublishingDateRole><Date>"
            << book.published
            << "0901</Date></PublishingDate></PublishingDetail>\n<ProductSupply><SupplyDetail><Supplier>"
               "<SupplierRole>01</SupplierRole><SupplierName>Bench Press</SupplierName></Supplier>"
               "<ProductAvailability>21</ProductAvailability><Price><PriceType>01</PriceType><PriceAmount>"
            << 20 + i % 80 << ".00</PriceAmount><CurrencyCode>USD</CurrencyCode></Price></SupplyDetail>"
            << "</ProductSupply>\n</Product>\n";
    }
    out << "</ONIXMessage>\n";
    return path;
}

// Searches one after another for a few seconds on a server over the catalogue; searches per second.
double SearchesPerSecond(const fs::path& catalogue)
{
    folioquest::CCataloguePool pool(catalogue);
    folioquest::BookServerSettings settings;
    settings.accessCode = kCode;
    settings.searchCacheEntries = 0;
    CRunningBookServer server(pool, settings);
    const std::vector<std::string> keywords
        = { "algebra", "chemistry", "calculus", "physics", "history", "economics", "biology", "statistics" };
    httplib::Client client("127.0.0.1", server.Port());
    client.set_keep_alive(true);
    std::int64_t searches = 0;
    const auto start = Clock::now();
    const auto until = start + std::chrono::seconds(4);
    while (Clock::now() < until) {
        const std::string& words = keywords[std::size_t(searches) % keywords.size()];
        const auto answer = client.Get("/api_search_book.php?auth_code=" + kCode + "&keywords=" + words
            + "&page=" + std::to_string(1 + searches % 5));
        if (!answer || answer->status != 200)
            break;
        ++searches;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return double(searches) / seconds;
}

// A catalogue of 100,000 books from ONIX product records, against the same books built without reading
// any file; then the searches per second on each.
void BM_OnixCatalogue(benchmark::State& state)
{
    Fixture& fixture = TheFixture();
    const fs::path records = OnixRecords(fixture);
    const fs::path fromOnix = fixture.dir / "onix-catalogue.sqlite";
    const fs::path synthetic = fixture.dir / "synthetic-catalogue.sqlite";
    std::vector<double> onix;
    std::vector<double> bare;
    for (auto _ : state)
        for (int round = 0; round < 2; ++round) {
            auto start = Clock::now();
            folioquest::BuildSyntheticCatalogue(synthetic, kOnixRecords);
            bare.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            start = Clock::now();
            const folioquest::CatalogueBuildResult result
                = folioquest::BuildCatalogue(fromOnix, { records }, false, {});
            onix.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            if (!result.error.empty() || result.books != kOnixRecords) {
                state.SkipWithError("the catalogue was not built");
                return;
            }
        }
    state.counters["onix_build_ms"] = Median(onix);
    state.counters["synthetic_build_ms"] = Median(bare);
    state.counters["onix_search_rps"] = SearchesPerSecond(fromOnix);
    state.counters["synthetic_search_rps"] = SearchesPerSecond(synthetic);
}
BENCHMARK(BM_OnixCatalogue)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Keyword searches over loopback, one after another, for as long as a feed of a million lines takes to
// import beside them (arg 1) or for as long without one (arg 0). The time is the time per search.
void BM_Search(benchmark::State& state)
{
    Fixture& fixture = TheFixture();
    const bool importing = state.range(0) != 0;
    const fs::path offersPath = fixture.dir / "served.offers.sqlite";
    RemoveDatabase(offersPath);
    folioquest::CCataloguePool pool(fixture.catalogue);
    folioquest::CSqliteOfferStore offers(offersPath);
    folioquest::BookServerSettings settings;
    settings.accessCode = kCode;
    settings.searchCacheEntries = 0; // every search reaches the catalogue
    settings.offerSource = &offers;
    CRunningBookServer server(pool, settings);
    const std::vector<std::string> keywords
        = { "algebra", "chemistry", "calculus", "physics", "history", "economics", "biology", "statistics" };

    for (auto _ : state) {
        std::atomic<bool> done { false };
        std::thread importer;
        const auto until = Clock::now() + std::chrono::seconds(8);
        if (importing)
            importer = std::thread([&] {
                // As the import command runs.
                folioquest::RunAtBackgroundPriority();
                folioquest::CCatalogue catalogue(fixture.catalogue);
                folioquest::CSqliteOfferStore writer(offersPath);
                folioquest::ImportFeed(fixture.feed, "Bench Store", catalogue, writer);
                done = true;
            });
        httplib::Client client("127.0.0.1", server.Port());
        client.set_keep_alive(true);
        std::int64_t searches = 0;
        const auto start = Clock::now();
        while (importing ? !done.load() : Clock::now() < until) {
            const std::string& words = keywords[std::size_t(searches) % keywords.size()];
            const auto answer = client.Get("/api_search_book.php?auth_code=" + kCode + "&keywords=" + words
                + "&page=" + std::to_string(1 + searches % 5));
            if (!answer || answer->status != 200) {
                state.SkipWithError("a search was not answered");
                break;
            }
            ++searches;
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (importer.joinable())
            importer.join();
        state.SetIterationTime(searches > 0 ? seconds / double(searches) : seconds);
        state.counters["searches"] = double(searches);
        state.counters["seconds"] = seconds;
    }
}
BENCHMARK(BM_Search)
    ->ArgName("importing")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    folioquest::PrepareSqlite(); // as the command does, before anything uses SQLite
    benchmark::Initialize(&argc, argv);
    TheFixture();
    goaltable::CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ms
        = [&reporter](const char* pszName) { return goaltable::Figure { reporter.RealMs(pszName) }; };
    using goaltable::Rule;
    // A feed's import costs at most 1.5 bare inserts; searches during it keep at least 0.7 of their pace.
    const auto counter = [&reporter](const char* pszCounter) {
        return goaltable::Figure { reporter.Counter("BM_ImportAgainstBareInsert", pszCounter) };
    };
    goaltable::PrintRow("Store feed: importing 1,000,000 lines", counter("import_ms"),
        counter("bare_insert_ms"), Rule::RatioAtMost, 1.5);
    goaltable::PrintRow("Book server: a search while a feed imports", ms("BM_Search/importing:1"),
        ms("BM_Search/importing:0"), Rule::RatioAtMost, 1.0 / 0.7);
    // A Merchant feed of the same offers costs at most 1.5 imports of our own feed, 3 as XML.
    const auto merchant = [&reporter](const char* pszCounter, const char* pszUnit = "ms") {
        return goaltable::Figure { reporter.Counter("BM_MerchantAgainstOwnFeed", pszCounter), pszUnit };
    };
    goaltable::PrintRow("Merchant feed: importing 1,000,000 items, tab-separated",
        merchant("merchant_tsv_ms"), merchant("own_ms"), Rule::RatioAtMost, 1.5);
    goaltable::PrintRow("Merchant feed: importing 1,000,000 items, RSS XML", merchant("merchant_xml_ms"),
        merchant("own_ms"), Rule::RatioAtMost, 3.0);
    const auto onix = [&reporter](const char* pszCounter, const char* pszUnit = "ms") {
        return goaltable::Figure { reporter.Counter("BM_OnixCatalogue", pszCounter), pszUnit };
    };
    goaltable::PrintRow("Catalogue: building from 100,000 ONIX records (floor: the same books, no file)",
        onix("onix_build_ms"), onix("synthetic_build_ms"), Rule::Reported, 0);
    goaltable::PrintRow(
        "Catalogue built from ONIX: searches per second, 1 client (floor: the same books built "
        "directly)",
        onix("onix_search_rps", "req/s"), onix("synthetic_search_rps", "req/s"), Rule::Reported, 0);
    benchmark::Shutdown();
    return 0;
}
