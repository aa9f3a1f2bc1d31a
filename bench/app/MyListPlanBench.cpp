// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// My List shown with its purchase plan: 8 saved books, each looked at with offers at five stores whose
// shipping terms are known, from the Search tab's view to My List painted with the plan's line on it (the
// plan made on its worker and applied), against the same showing to its complete paint without waiting
// for a plan, in turns in one window.
#include "AppBenchSupport.h"
#include "GoalReporter.h"
#include "TempDir.h"
#include "app/plan/PlanPart.h"
#include "app/term/TermTotalLine.h"
#include "app/window/FolioquestDlg.h"
#include "service/BookRow.h"
#include "service/PriceMemory.h"
#include "service/SavedList.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <filesystem>

namespace {

using namespace appbench;

constexpr int kBooks = 8;

const char* const kStores[] = { "Campus Corner", "Quadrangle", "Second Chapter", "Blue Heron", "Ivy Lane" };

// The saved list and its price memory in the working folder: each book priced at every store, the
// cheapest spread over them, shipping with thresholds that make the plan differ from each at its cheapest.
void WriteTerm()
{
    std::vector<std::string> rows;
    folioquest::CPriceMemory memory(folioquest::kPriceMemoryFile);
    for (int nBook = 0; nBook < kBooks; ++nBook) {
        const std::string isbn = "97800000" + std::to_string(2000 + nBook) + "0";
        rows.push_back(
            folioquest::MakeBookRow("Term Book " + std::to_string(nBook + 1), "Ann Author", "2020", isbn));
        std::vector<folioquest::BookOffer> offers;
        for (int nStore = 0; nStore < 5; ++nStore) {
            const int nCents = 3000 + ((nBook * 7 + nStore * 13) % 17) * 150;
            offers.push_back({ nStore % 2 ? "Used" : "New", kStores[nStore],
                "$" + std::to_string(nCents / 100) + "." + std::to_string(nCents % 100 / 10) + "0",
                "https://store.example/" + isbn });
        }
        memory.Record(isbn, offers, 1797206400);
    }
    memory.SetStoreTerms({ { kStores[0], "$3.99", "$0.00", "$35.00" },
        { kStores[1], "$4.99", "$1.00", "$75.00" }, { kStores[2], "$4.99", "$3.49", std::nullopt },
        { kStores[3], "$4.49", "$0.50", "$100.00" }, { kStores[4], "$5.99", "$0.00", "$49.00" } });
    folioquest::SaveSavedList(rows, folioquest::kSavedListFile);
}

// From the home view to My List painted; with bPlan also until the plan made for this showing is applied
// and its line painted. -1 on failure.
double ShowMyList(CFolioquestDlg& dlg, bool bPlan)
{
    dlg.ShowHomeView();
    Settle();
    CPlanPart& plan = dlg.GetPlan();
    bool bPlanned = false;
    const QMetaObject::Connection connection
        = QObject::connect(&plan, &CPlanPart::planned, [&bPlanned] { bPlanned = true; });
    EventWait painted { CompletePaint(dlg) };
    const auto start = Clock::now();
    dlg.ShowSavedList();
    bool bOk = painted.Wait();
    if (bOk && bPlan && !bPlanned) {
        QEventLoop loop;
        QObject::connect(&plan, &CPlanPart::planned, &loop, &QEventLoop::quit);
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
        bOk = bPlanned;
    }
    // A line the plan changed is painted anew before the student sees it.
    if (bOk && bPlan)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    const double fElapsed = Milliseconds(Clock::now() - start);
    QObject::disconnect(connection);
    bOk = bOk && (!bPlan || dlg.GetTermTotal().text().startsWith(QStringLiteral("8 books; best plan: ")));
    // Whatever the floor's showing started is done before the next sample.
    while (plan.IsMaking())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    Settle();
    return bOk ? fElapsed : -1;
}

void MyListWithAPlanOf8(benchmark::State& state)
{
    TempDir folder;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    WriteTerm();
    {
        folioquest::ServiceSettings settings;
        // No service: the stores' terms kept in the memory stand.
        settings.baseAddress = "http://127.0.0.1:9";
        CFolioquestDlg dlg(settings, std::chrono::milliseconds(0));
        dlg.OnInitDialog();
        EventWait painted { CompletePaint(dlg) };
        dlg.show();
        painted.Wait();
        // The first showing asks for the terms; the ones measured are the showings after it.
        if (ShowMyList(dlg, true) < 0) {
            state.SkipWithError("no plan was shown");
        } else {
            PairedSamples samples;
            int nIteration = 0;
            for (auto _ : state) {
                if (!samples.Take(
                        state, nIteration++, [&] { return ShowMyList(dlg, true); },
                        [&] { return ShowMyList(dlg, false); }))
                    break;
            }
            samples.Report(state);
        }
    }
    std::filesystem::current_path(previous);
}

BENCHMARK(MyListWithAPlanOf8)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    PrepareProgramQt(96);
    QApplication app(argc, argv);
    SetUpProgramQt(app);
    using goaltable::Rule;
    RunBenchmarksWithGoals(argc, argv, 96,
        {
            { "My List shown with its plan of 8 books", "MyListWithAPlanOf8", "measured_ms", "floor_ms", "ms",
                Rule::RatioAtMost, 1.2 },
        });
    return 0;
}
