// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// Checking the prices of 100 saved books against the local book server, as "Check prices now" does beside
// a shown window (four at once, every look recorded in a fresh price memory; its progress dialog shows
// only once a check has taken 400 ms, so not in one this quick), against the same 100 details requests
// made by a plain libcurl loop at the same concurrency (four threads, a handle each, its connection
// kept); and the interface thread's longest pause meanwhile.
#include "AppBenchSupport.h"
#include "BenchBookServer.h"
#include "GoalReporter.h"
#include "TempDir.h"
#include "app/prices/PriceWatch.h"
#include "service/BookRow.h"
#include "service/PriceMemory.h"
#include "service/RequestAddress.h"

#include <curl/curl.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <memory>
#include <thread>

namespace {

using namespace appbench;

constexpr int kSavedBooks = 100;

// The floor: the details of every book, four threads taking the next book in turn, each over one libcurl
// handle. -1 on failure.
double BareDetailsLoop(const folioquest::ServiceSettings& settings)
{
    std::atomic<int> nNext { 0 };
    std::atomic<bool> bOk { true };
    const auto start = Clock::now();
    std::vector<std::thread> arrThreads;
    for (int n = 0; n < CPriceChecker::kMaxConcurrent; ++n)
        arrThreads.emplace_back([&] {
            CURL* pEasy = curl_easy_init();
            std::string body;
            curl_easy_setopt(pEasy, CURLOPT_WRITEFUNCTION, AppendToString);
            curl_easy_setopt(pEasy, CURLOPT_WRITEDATA, &body);
            for (int i = nNext++; i < kSavedBooks && bOk; i = nNext++) {
                body.clear();
                const std::string address = folioquest::DetailsAddress(settings, TermReaderIsbn(i));
                curl_easy_setopt(pEasy, CURLOPT_URL, address.c_str());
                if (curl_easy_perform(pEasy) != CURLE_OK || body.find("<offer>") == std::string::npos)
                    bOk = false;
            }
            curl_easy_cleanup(pEasy);
        });
    for (std::thread& thread : arrThreads)
        thread.join();
    const double fElapsed = Milliseconds(Clock::now() - start);
    return bOk ? fElapsed : -1;
}

struct CheckRun
{
    double fElapsed = -1;
    double fLongestPause = 0;
};

// The measurement: the check of 100 saved books beside a shown, painted window, every look recorded in a
// fresh price memory, to the outcome. fElapsed -1 on failure.
CheckRun CheckBesideAWindow(const folioquest::ServiceSettings& settings, Heartbeat& beat)
{
    TempDir folder;
    std::vector<std::string> arrRows;
    for (int i = 0; i < kSavedBooks; ++i)
        arrRows.push_back(folioquest::MakeBookRow(
            "Term Reader, part " + std::to_string(i + 1), "Ann Author", "2016", TermReaderIsbn(i)));
    folioquest::CPriceMemory memory((folder / "prices.sqlite").string());
    // Open, as the window's memory is long before a check.
    memory.Histories({});
    QWidget window;
    window.resize(953, 601);
    EventWait painted { CompletePaint(window) };
    window.show();
    CheckRun run;
    if (!painted.Wait())
        return run;
    Settle();
    CPriceWatch watch(
        CPriceChecker::SettingsFor(settings, &memory), &window, {}, QDBusConnection(QStringLiteral("none")));
    QEventLoop loop;
    std::optional<CPriceChecker::Outcome> outcome;
    beat.Start();
    const auto start = Clock::now();
    if (!watch.Check(arrRows, true, [&](const CPriceChecker::Outcome& done) {
            outcome = done;
            loop.quit();
        }))
        return run;
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    const auto end = Clock::now();
    beat.Stop();
    if (outcome && outcome->nChecked == kSavedBooks) {
        run.fElapsed = Milliseconds(end - start);
        run.fLongestPause = beat.LongestGapEndingIn(start, end);
    }
    return run;
}

void CheckOf100(benchmark::State& state)
{
    BenchBookServer server([](auto& builder) { AddTermReaders(builder, kSavedBooks); });
    Heartbeat beat;
    PairedSamples samples;
    std::vector<double> arrPauses;
    int nIteration = 0;
    for (auto _ : state) {
        if (!samples.Take(
                state, nIteration++,
                [&] {
                    const CheckRun run = CheckBesideAWindow(server.Settings(), beat);
                    arrPauses.push_back(run.fLongestPause);
                    return run.fElapsed;
                },
                [&] { return BareDetailsLoop(server.Settings()); }))
            return;
    }
    samples.Report(state);
    state.counters["pause_ms"] = PairedSamples::Median(arrPauses);
}

BENCHMARK(CheckOf100)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    PrepareProgramQt(96);
    QApplication app(argc, argv);
    SetUpProgramQt(app);
    curl_global_init(CURL_GLOBAL_DEFAULT);

    using goaltable::Rule;
    RunBenchmarksWithGoals(argc, argv, 96,
        {
            { "Check prices of 100 saved books (4 at once) → looks recorded", "CheckOf100", "measured_ms",
                "floor_ms", "ms", Rule::RatioAtMost, 1.5 },
            { "Check prices of 100 saved books: longest pause of the interface", "CheckOf100", "pause_ms", "",
                "ms", Rule::ValueBelow, 20 },
        });
    curl_global_cleanup();
    return 0;
}
