// Keyword search latency and throughput of the book server over loopback, at 10,000 books (built here)
// and 1,000,000 books (a catalogue built once beforehand, named by FOLIOQUEST_BENCH_CATALOGUE_1M).
// Throughput is compared with the same server answering a fixed document, measured in the same run.
#include "BookServer.h"
#include "Catalogue.h"
#include "CataloguePool.h"
#include "CatalogueSources.h"
#include "GoalTable.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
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

// A server on a loopback port over one catalogue, for the life of the program.
struct RunningServer
{
    RunningServer(const std::filesystem::path& catalogue, std::size_t searchCache)
        : pool(catalogue)
        , server(pool, folioquest::BookServerSettings { kCode, {}, {}, searchCache })
    {
        port = server.Bind("127.0.0.1", 0);
        thread = std::thread([this] { server.Serve(); });
        while (!server.IsRunning())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~RunningServer()
    {
        server.Stop();
        thread.join();
    }
    folioquest::CCataloguePool pool;
    folioquest::CBookServer server;
    int port = 0;
    std::thread thread;
};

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
        server = std::make_unique<RunningServer>(path, cached ? 4096 : 0);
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

// Requests per second with clients sending at once, each over its own kept-alive connection.
double RequestsPerSecond(int port, int clients, int perClient, bool search)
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
                const std::string target = search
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
    if (!server) {
        state.SkipWithError("no 1,000,000-book catalogue: set FOLIOQUEST_BENCH_CATALOGUE_1M");
        return;
    }
    // Alternating rounds, median of each: the machine is shared, so both see the same load.
    std::vector<double> floors, searches;
    for (auto _ : state)
        for (int round = 0; round < 5; ++round) {
            floors.push_back(RequestsPerSecond(server->port, 8, 100, false));
            searches.push_back(RequestsPerSecond(server->port, 8, 100, true));
        }
    const double floor = Percentile(floors, 0.5);
    const double search = Percentile(searches, 0.5);
    state.counters["floor_rps"] = floor;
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
    }
    benchmark::Shutdown();
    return 0;
}
