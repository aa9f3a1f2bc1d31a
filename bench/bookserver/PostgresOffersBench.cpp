// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// Offers in PostgreSQL against the embedded store, on a PostgreSQL primary started here (durable, as
// deployed) over a catalogue of 100,000 invented books with their offers:
// - details requests from 16 clients at once over loopback, against the same server with the offers kept
//   beside the catalogue;
// - a store feed of 1,000,000 lines imported as the command does it, against a bare COPY of the same rows
//   into a table of the same shape with the same index.
#include "GoalTable.h"
#include "RunningServer.h"
#include "bookserver/catalogue/Catalogue.h"
#include "bookserver/catalogue/CataloguePool.h"
#include "bookserver/import/CatalogueSources.h"
#include "bookserver/import/FeedImport.h"
#include "bookserver/offers/OfferDatabase.h"
#include "bookserver/offers/OfferStores.h"
#include "bookserver/offers/SqliteOfferStore.h"
#include "offers/PostgresCluster.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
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
constexpr int kClients = 16;
constexpr int kRequestsPerClient = 500;

struct Fixture
{
    TempDir dir;
    std::unique_ptr<CPostgresCluster> cluster;
    fs::path catalogue;
    fs::path feed;
    std::string feedCopy; // the rows the feed stores, as COPY reads them
    std::string database;

    Fixture()
    {
        const auto binaries = CPostgresCluster::FindBinaries();
        if (!binaries)
            return;
        cluster = std::make_unique<CPostgresCluster>(*binaries, true);
        database = cluster->CreateDatabase();
        catalogue = dir / "catalogue.sqlite";
        folioquest::BuildSyntheticCatalogue(catalogue, kCatalogueBooks);
        folioquest::InitialiseOfferDatabase(cluster->Url(database), catalogue);
        feed = dir / "feed.tsv";
        std::ofstream out(feed, std::ios::binary);
        out << folioquest::kFeedHeader << "\n";
        for (std::uint64_t i = 0; i < kFeedLines; ++i) {
            std::string line = folioquest::SyntheticBook((i * 7919) % kCatalogueBooks).isbn;
            line.append(i % 3 == 0 ? "\tUsed\t$" : "\tNew\t$");
            line.append(std::to_string(5 + i % 200)).append(".").append(std::to_string(10 + i % 90));
            line.append("\thttps://store.example/books/").append(std::to_string(i)).append("\n");
            out << line;
            feedCopy.append("1\t").append(std::to_string(i + 1)).append("\t").append(line);
        }
    }
};

Fixture& TheFixture()
{
    static Fixture fixture;
    return fixture;
}

// One round of details requests from 16 keep-alive clients at once, 8,000 books from the round's first on;
// the requests answered per second, or a negative figure when any failed.
double DetailsPerSecond(int port, std::uint64_t firstBook = 0)
{
    std::atomic<int> failed { 0 };
    const auto start = Clock::now();
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            for (int i = 0; i < kRequestsPerClient; ++i) {
                const std::uint64_t book
                    = ((firstBook + static_cast<std::uint64_t>(c * kRequestsPerClient + i)) * 104729)
                    % kCatalogueBooks;
                const auto result = client.Get(
                    "/api_search.php?auth_code=" + kCode + "&ISBN=" + folioquest::SyntheticBook(book).isbn);
                if (!result || result->status != 200)
                    ++failed;
            }
        });
    for (auto& client : clients)
        client.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return failed > 0 ? -1 : kClients * kRequestsPerClient / std::max(seconds, 1e-9);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Servers over the fixture's catalogue, one with the offers beside it and one with them in PostgreSQL,
// in alternating rounds after one round each that is not counted (the pool's connections opened, the
// pages read): both then meet the same load on the machine. Every round asks the same books, as students
// of a term ask for the same textbooks; then rounds in which every request is for a book not asked
// before, so that no node keeps its offers (the figure without the kept answers).
void BM_Details(benchmark::State& state)
{
    Fixture& fixture = TheFixture();
    if (!fixture.cluster) {
        state.SkipWithError("PostgreSQL's server programs are not installed");
        return;
    }
    folioquest::CSqliteOfferStore embedded(fixture.dir / "catalogue.offers.sqlite");
    const std::unique_ptr<folioquest::COfferSource> shared = folioquest::OpenOfferStore(
        fixture.catalogue, fixture.cluster->Url(fixture.database), "", folioquest::kBookServerWorkerThreads);
    RunningServer embeddedServer(
        fixture.catalogue, folioquest::BookServerSettings { kCode, {}, {}, 0, &embedded });
    RunningServer sharedServer(
        fixture.catalogue, folioquest::BookServerSettings { kCode, {}, {}, 0, shared.get() });
    std::vector<double> embeddedRates;
    std::vector<double> sharedRates;
    std::vector<double> embeddedNewRates;
    std::vector<double> sharedNewRates;
    const std::uint64_t perRound = std::uint64_t(kClients) * kRequestsPerClient;
    for (auto _ : state) {
        bool failed = DetailsPerSecond(embeddedServer.port) < 0 || DetailsPerSecond(sharedServer.port) < 0;
        for (int round = 0; round < 5 && !failed; ++round) {
            embeddedRates.push_back(DetailsPerSecond(embeddedServer.port));
            sharedRates.push_back(DetailsPerSecond(sharedServer.port));
            failed = embeddedRates.back() < 0 || sharedRates.back() < 0;
        }
        for (std::uint64_t round = 1; round <= 5 && !failed; ++round) {
            embeddedNewRates.push_back(DetailsPerSecond(embeddedServer.port, round * perRound));
            sharedNewRates.push_back(DetailsPerSecond(sharedServer.port, round * perRound));
            failed = embeddedNewRates.back() < 0 || sharedNewRates.back() < 0;
        }
        if (failed) {
            state.SkipWithError("details requests failed");
            return;
        }
    }
    state.counters["embedded_per_s"] = Median(embeddedRates);
    state.counters["postgres_per_s"] = Median(sharedRates);
    state.counters["embedded_new_per_s"] = Median(embeddedNewRates);
    state.counters["postgres_new_per_s"] = Median(sharedNewRates);
}
BENCHMARK(BM_Details)->Iterations(1)->UseRealTime();

// The floor: the rows the import stores (feed, line, isbn, note, price, link), already checked, copied
// into a new table of the same shape, then indexed.
void BM_BareCopy(benchmark::State& state)
{
    Fixture& fixture = TheFixture();
    if (!fixture.cluster) {
        state.SkipWithError("PostgreSQL's server programs are not installed");
        return;
    }
    PGconn* db = PQconnectdb(fixture.cluster->Url(fixture.database).c_str());
    const auto run = [db](const char* sql) { PQclear(PQexec(db, sql)); };
    for (auto _ : state) {
        run("DROP TABLE IF EXISTS bare_offers");
        run("CREATE TABLE bare_offers(feed bigint NOT NULL, position bigint NOT NULL, isbn text NOT NULL,"
            " note text NOT NULL, price text NOT NULL, link text NOT NULL)");
        PQclear(PQexec(db, "COPY bare_offers FROM STDIN"));
        const std::string& rows = fixture.feedCopy;
        for (std::size_t at = 0; at < rows.size(); at += 256 * 1024)
            PQputCopyData(
                db, rows.data() + at, static_cast<int>(std::min<std::size_t>(256 * 1024, rows.size() - at)));
        PQputCopyEnd(db, nullptr);
        while (PGresult* result = PQgetResult(db))
            PQclear(result);
        run("CREATE INDEX ON bare_offers(isbn)");
    }
    run("DROP TABLE IF EXISTS bare_offers");
    PQfinish(db);
    state.SetItemsProcessed(state.iterations() * std::int64_t(kFeedLines));
}
BENCHMARK(BM_BareCopy)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();

// The whole import as the command runs it: the file read and checked, each ISBN looked up in the
// catalogue, the rows copied into their new table, indexed, and swapped in for the store's last feed.
void BM_ImportFeed(benchmark::State& state)
{
    Fixture& fixture = TheFixture();
    if (!fixture.cluster) {
        state.SkipWithError("PostgreSQL's server programs are not installed");
        return;
    }
    folioquest::CCatalogue catalogue(fixture.catalogue);
    const std::unique_ptr<folioquest::COfferSource> offers
        = folioquest::OpenOfferStore(fixture.catalogue, fixture.cluster->Url(fixture.database), "", 1);
    for (auto _ : state) {
        const folioquest::FeedImportResult result
            = folioquest::ImportFeed(fixture.feed, "Bench Store", catalogue, *offers);
        if (!result.error.empty() || result.imported != kFeedLines)
            state.SkipWithError(("import failed: " + result.error).c_str());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(kFeedLines));
}
BENCHMARK(BM_ImportFeed)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    folioquest::PrepareSqlite();
    goaltable::CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    using goaltable::Rule;
    const auto perSecond = [&](const char* counter) {
        return goaltable::Figure { reporter.Counter("BM_Details", counter), "req/s" };
    };
    const auto ms = [&](const char* name) { return goaltable::Figure { reporter.RealMs(name), "ms" }; };
    std::printf("\n");
    goaltable::PrintRow("Book server: details per second, 16 clients, offers in PostgreSQL",
        perSecond("postgres_per_s"), perSecond("embedded_per_s"), Rule::RatioAtLeast, 0.5);
    goaltable::PrintRow(
        "Book server: details per second, 16 clients, offers in PostgreSQL, every book asked once",
        perSecond("postgres_new_per_s"), perSecond("embedded_new_per_s"), Rule::Reported, 0);
    goaltable::PrintRow("Store feed: importing 1,000,000 lines into PostgreSQL", ms("BM_ImportFeed"),
        ms("BM_BareCopy"), Rule::RatioAtMost, 1.5);
    benchmark::Shutdown();
    return 0;
}
