// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// Keyword search latency and throughput of the book server over loopback, at 10,000 books (built here)
// and 1,000,000 books (a catalogue built once beforehand, named by FOLIOQUEST_BENCH_CATALOGUE_1M).
// Throughput is compared, in the same run, with the least any search server must do: the same HTTP engine
// answering each search with the page that a bare FTS5 query over the same catalogue finds (and, for
// reference, with our server answering a fixed document).
#include "GoalTable.h"
#include "RunningServer.h"
#include "bookserver/answers/BookServer.h"
#include "bookserver/catalogue/BookRecords.h"
#include "bookserver/catalogue/Catalogue.h"
#include "bookserver/catalogue/CataloguePool.h"
#include "bookserver/catalogue/FtsQuery.h"
#include "bookserver/http/HttpEngine.h"
#include "bookserver/import/CatalogueSources.h"

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string kCode = "BenchAccessCode0123456789abcde";

// What people type: subjects, title words, prefixes, authors, and combinations of them.
const std::vector<std::string> kKeywords = { "linear algebra", "organic chem", "calculus",
    "thermodynamics engineers", "quantum mechanics", "tanaka", "principles of economics", "data structures",
    "genetics third edition", "introduction to", "neuro", "machine learning", "graph theory", "world history",
    "fluid", "grace hoffman", "astrophysics modern approach", "accounting", "signal processing", "latin",
    "epidemiology", "fundamentals of", "robotics", "compilers", "ecology applications", "spanish", "ethics",
    "number theory", "microbiology", "game theory" };

std::string Target(const std::string& keywords, int page)
{
    std::string encoded;
    for (char c : keywords)
        encoded += c == ' ' ? std::string("%20") : std::string(1, c);
    return "/api_search_book.php?auth_code=" + kCode + "&keywords=" + encoded
        + "&page=" + std::to_string(page);
}

std::filesystem::path CataloguePath(std::int64_t books)
{
    if (books == 1'000'000) {
        const char* path = std::getenv("FOLIOQUEST_BENCH_CATALOGUE_1M");
        return path ? std::filesystem::path(path) : std::filesystem::path();
    }
    const auto path
        = std::filesystem::temp_directory_path() / ("folioquest-bench-" + std::to_string(books) + ".sqlite");
    if (!std::filesystem::exists(path))
        folioquest::BuildSyntheticCatalogue(path, static_cast<std::uint64_t>(books));
    return path;
}

// Servers without a search cache unless cached is set: every request then searches the catalogue.
RunningServer* ServerFor(std::int64_t books, bool cached = false)
{
    static std::map<std::pair<std::int64_t, bool>, std::unique_ptr<RunningServer>> servers;
    auto& server = servers[{ books, cached }];
    if (!server) {
        const auto path = CataloguePath(books);
        if (path.empty() || !std::filesystem::exists(path))
            return nullptr;
        server = std::make_unique<RunningServer>(path,
            folioquest::BookServerSettings {
                kCode, {}, {}, cached ? std::size_t { 4096 } : std::size_t { 0 } });
    }
    return server.get();
}

// The floor of a search: the same HTTP engine with as many workers, each with its own read-only
// connection, answering with the capped count and the page of books that one unranked pass over the
// FTS5 index with the same query text finds. No ranking, no cache, no escaping, no log.
class CBareSearchServer
{
public:
    explicit CBareSearchServer(const std::filesystem::path& catalogue)
        : m_catalogue(catalogue)
        , m_server(Handlers(), {}, folioquest::kBookServerWorkerThreads)
    {
        sqlite3* db = Open();
        sqlite3_stmt* words = nullptr;
        sqlite3_prepare_v2(db, "SELECT term FROM common_words", -1, &words, nullptr);
        while (sqlite3_step(words) == SQLITE_ROW)
            m_commonWords.emplace(reinterpret_cast<const char*>(sqlite3_column_text(words, 0)));
        sqlite3_finalize(words);
        sqlite3_close(db);

        port = m_server.Bind("127.0.0.1", 0);
        m_thread = std::thread([this] { m_server.Serve(); });
        while (!m_server.IsRunning())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~CBareSearchServer()
    {
        m_server.Stop();
        m_thread.join();
        for (sqlite3* db : m_connections)
            sqlite3_close_v2(db);
    }

    int port = 0;

private:
    folioquest::HttpHandlers Handlers()
    {
        folioquest::HttpHandlers handlers;
        handlers.answerAtOnce = [](const folioquest::HttpRequest&) { return std::nullopt; };
        handlers.answer = [this](const folioquest::HttpRequest& req) {
            return folioquest::HttpAnswer { 200, "text/xml", {},
                Answer(*req.Param("keywords"), std::stoi(*req.Param("page"))) };
        };
        handlers.refusal = [](int status) {
            return folioquest::HttpAnswer { status, "text/plain", {}, "refused" };
        };
        return handlers;
    }

    struct Connection
    {
        sqlite3* db = nullptr;
        sqlite3_stmt* ids = nullptr;
        sqlite3_stmt* book = nullptr;
    };

    sqlite3* Open() const
    {
        sqlite3* db = nullptr;
        sqlite3_open_v2(m_catalogue.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        // The same page cache and memory mapping as the catalogue's own connections.
        sqlite3_exec(
            db, "PRAGMA cache_size = -16000; PRAGMA mmap_size = 1073741824;", nullptr, nullptr, nullptr);
        return db;
    }

    Connection& ThisWorkersConnection()
    {
        thread_local std::map<const CBareSearchServer*, Connection> connections;
        Connection& connection = connections[this];
        if (!connection.db) {
            connection.db = Open();
            sqlite3_prepare_v2(connection.db, "SELECT rowid FROM books_fts WHERE books_fts MATCH ?1 LIMIT ?2",
                -1, &connection.ids, nullptr);
            sqlite3_prepare_v2(connection.db,
                "SELECT isbn, title, authors, published FROM books WHERE id = ?1", -1, &connection.book,
                nullptr);
            const std::lock_guard lock(m_mutex);
            m_connections.push_back(connection.db);
        }
        return connection;
    }

    std::string Answer(const std::string& keywords, int page)
    {
        const std::string query = folioquest::BuildFtsQuery(
            keywords, [this](std::string_view word) { return m_commonWords.count(std::string(word)) > 0; });
        Connection& connection = ThisWorkersConnection();
        // One pass over the index for the capped count, then the page's books by id.
        std::vector<sqlite3_int64> ids;
        sqlite3_bind_text(connection.ids, 1, query.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(connection.ids, 2, folioquest::kMaxSearchResults + 1);
        while (sqlite3_step(connection.ids) == SQLITE_ROW)
            ids.push_back(sqlite3_column_int64(connection.ids, 0));
        sqlite3_reset(connection.ids);
        std::string answer = "<results total=\"" + std::to_string(ids.size()) + "\">";
        const std::size_t first = static_cast<std::size_t>(page - 1) * folioquest::kBooksPerPage;
        for (std::size_t i = first; i < ids.size() && i < first + folioquest::kBooksPerPage; ++i) {
            sqlite3_bind_int64(connection.book, 1, ids[i]);
            if (sqlite3_step(connection.book) == SQLITE_ROW) {
                answer += "<book>";
                for (int column = 0; column < 4; ++column)
                    answer.append(reinterpret_cast<const char*>(sqlite3_column_text(connection.book, column)))
                        .append("\n");
                answer += "</book>";
            }
            sqlite3_reset(connection.book);
        }
        return answer + "</results>";
    }

    std::filesystem::path m_catalogue;
    std::set<std::string> m_commonWords;
    std::mutex m_mutex;
    std::vector<sqlite3*> m_connections;
    folioquest::CHttpEngine m_server;
    std::thread m_thread;
};

CBareSearchServer* BareServerFor(std::int64_t books)
{
    static std::map<std::int64_t, std::unique_ptr<CBareSearchServer>> servers;
    auto& server = servers[books];
    if (!server) {
        const auto path = CataloguePath(books);
        if (path.empty() || !std::filesystem::exists(path))
            return nullptr;
        server = std::make_unique<CBareSearchServer>(path);
    }
    return server.get();
}

double Percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    return values[std::min(
        values.size() - 1, static_cast<std::size_t>(share * static_cast<double>(values.size())))];
}

// One client, one request at a time: the latency a user waits for a page of results.
void BM_SearchLatency(benchmark::State& state)
{
    RunningServer* server = ServerFor(state.range(0));
    if (!server) {
        state.SkipWithError("no 1,000,000-book catalogue: set FOLIOQUEST_BENCH_CATALOGUE_1M");
        return;
    }
    httplib::Client client("127.0.0.1", server->port);
    client.set_keep_alive(true);
    std::vector<double> millis;
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& keywords = kKeywords[i % kKeywords.size()];
        const int page = 1 + static_cast<int>((i / kKeywords.size()) % 3);
        ++i;
        const auto start = std::chrono::steady_clock::now();
        const auto result = client.Get(Target(keywords, page));
        const auto end = std::chrono::steady_clock::now();
        if (!result || result->status != 200) {
            state.SkipWithError("request failed");
            return;
        }
        millis.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    state.counters["p50_ms"] = Percentile(millis, 0.50);
    state.counters["p99_ms"] = Percentile(millis, 0.99);
    state.counters["max_ms"] = Percentile(millis, 1.0);
}
BENCHMARK(BM_SearchLatency)
    ->Arg(10'000)
    ->Arg(1'000'000)
    ->Iterations(1500)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The catalogue alone, without HTTP: what one search costs the server.
void BM_CatalogueSearch(benchmark::State& state)
{
    const auto path = CataloguePath(state.range(0));
    if (path.empty() || !std::filesystem::exists(path)) {
        state.SkipWithError("no 1,000,000-book catalogue: set FOLIOQUEST_BENCH_CATALOGUE_1M");
        return;
    }
    folioquest::CCatalogue catalogue(path);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(catalogue.Search(
            kKeywords[i % kKeywords.size()], 1 + static_cast<std::uint32_t>(i / kKeywords.size() % 3)));
        ++i;
    }
}
BENCHMARK(BM_CatalogueSearch)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

enum class Ask { Search, FixedDocument };

// Requests per second with clients sending at once, each over its own kept-alive connection.
double RequestsPerSecond(int port, int clients, int perClient, Ask ask)
{
    std::atomic<int> failures { 0 };
    std::vector<std::thread> threads;
    const auto start = std::chrono::steady_clock::now();
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            for (int i = 0; i < perClient; ++i) {
                // The fixed document: the answer to a wrong access code, which never reaches the catalogue.
                const std::string target = ask == Ask::Search
                    ? Target(kKeywords[(c * 7 + i) % kKeywords.size()], 1 + i % 2)
                    : "/api_search_book.php?auth_code=wrong&keywords=x&page=1";
                const auto result = client.Get(target);
                if (!result || result->status != 200)
                    ++failures;
            }
        });
    for (auto& thread : threads)
        thread.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return failures ? 0.0 : clients * perClient / seconds;
}

void BM_Throughput8Clients(benchmark::State& state)
{
    RunningServer* server = ServerFor(state.range(0), state.range(1) != 0);
    CBareSearchServer* bare = BareServerFor(state.range(0));
    if (!server || !bare) {
        state.SkipWithError("no 1,000,000-book catalogue: set FOLIOQUEST_BENCH_CATALOGUE_1M");
        return;
    }
    // Alternating rounds, median of each: the machine is shared, so all see the same load.
    std::vector<double> floors, fixed, searches;
    for (auto _ : state)
        for (int round = 0; round < 5; ++round) {
            floors.push_back(RequestsPerSecond(bare->port, 8, 100, Ask::Search));
            fixed.push_back(RequestsPerSecond(server->port, 8, 100, Ask::FixedDocument));
            searches.push_back(RequestsPerSecond(server->port, 8, 100, Ask::Search));
        }
    const double floor = Percentile(floors, 0.5);
    const double search = Percentile(searches, 0.5);
    state.counters["floor_rps"] = floor;
    state.counters["fixed_document_rps"] = Percentile(fixed, 0.5);
    state.counters["search_rps"] = search;
    state.counters["search_to_floor"] = floor > 0 ? search / floor : 0;
}
// Second argument: 0 every search reaches the catalogue, 1 with the server's search cache (the same
// 60 searches repeat, as popular searches do).
BENCHMARK(BM_Throughput8Clients)
    ->ArgsProduct({ { 10'000, 1'000'000 }, { 0, 1 } })
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    folioquest::PrepareSqlite(); // as the server does, before anything uses SQLite
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    goaltable::CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    using goaltable::Rule;
    for (const auto& [pszBooks, pszSize] :
        { std::pair { "10000", "10,000" }, std::pair { "1000000", "1,000,000" } }) {
        const std::string strLatency = std::string("BM_SearchLatency/") + pszBooks;
        goaltable::PrintRow(std::string("Book server: search latency p99 at ") + pszSize + " books",
            { reporter.Counter(strLatency, "p99_ms") }, {}, Rule::ValueBelow, 20);
        const std::string strThroughput = std::string("BM_Throughput8Clients/") + pszBooks + "/0";
        goaltable::PrintRow(std::string("Book server: searches per second, 8 clients, ") + pszSize + " books",
            { reporter.Counter(strThroughput, "search_rps"), "req/s" },
            { reporter.Counter(strThroughput, "floor_rps"), "req/s" }, Rule::RatioAtLeast, 0.5);
        goaltable::PrintRow(std::string("Book server: searches per second, 8 clients, ") + pszSize
                + " books, against a fixed document",
            { reporter.Counter(strThroughput, "search_rps"), "req/s" },
            { reporter.Counter(strThroughput, "fixed_document_rps"), "req/s" }, Rule::Reported, 0);
    }
    benchmark::Shutdown();
    return 0;
}
