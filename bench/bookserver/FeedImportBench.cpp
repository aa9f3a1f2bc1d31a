// Importing a store feed of 1,000,000 lines, against the floor of a bare SQLite insert of the same rows in
// one transaction (the same table and index, the same settings); and keyword searches on the server while
// such a feed imports, against the same searches without it. The catalogue has 100,000 invented books
// (built here once), or the one FOLIOQUEST_BENCH_FEED_CATALOGUE names.
#include "BackgroundPriority.h"
#include "BookServer.h"
#include "Catalogue.h"
#include "CataloguePool.h"
#include "CatalogueSources.h"
#include "FeedImport.h"
#include "GoalTable.h"
#include "SqliteOfferStore.h"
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

// The whole import as the command runs it: the file read and checked line by line, each ISBN looked up
// in the catalogue, the offers written and the feed made current. Its time in milliseconds, or a
// negative one when the import failed.
double ImportFeedMs(Fixture& fixture, folioquest::CCatalogue& catalogue)
{
    const fs::path path = fixture.dir / "import.offers.sqlite";
    RemoveDatabase(path);
    const auto start = Clock::now();
    {
        // Closed inside the time, as the command's store is (its last checkpoint included).
        folioquest::CSqliteOfferStore offers(path);
        const folioquest::FeedImportResult result
            = folioquest::ImportFeed(fixture.feed, "Bench Store", catalogue, offers);
        if (!result.error.empty() || result.imported != kFeedLines)
            return -1;
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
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
    folioquest::CBookServer server(pool, settings);
    const int port = server.Bind("127.0.0.1", 0);
    std::thread serving([&server] { server.Serve(); });
    while (!server.IsRunning())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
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
        httplib::Client client("127.0.0.1", port);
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
    server.Stop();
    serving.join();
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
    benchmark::Shutdown();
    return 0;
}
