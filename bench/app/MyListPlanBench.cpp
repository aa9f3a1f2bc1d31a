// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// My List shown with its purchase plan: 8 saved books, each looked at with offers at five stores, from the
// Search tab's view to My List painted with the plan's line on it, against the same list in a second
// window whose stores' shipping is not known (its line the sum of the lowest prices, no plan said), in
// turns. Then, reported without a goal, the same showing right after a new look, until the plan made anew
// for it has been applied.
#include "AppBenchSupport.h"
#include "GoalReporter.h"
#include "TempDir.h"
#include "app/plan/PlanPart.h"
#include "app/term/TermTotalLine.h"
#include "app/window/FolioquestDlg.h"
#include "listview/ListCtrlEx.h"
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

std::string TermIsbn(int nBook)
{
    std::string isbn = "97800000";
    isbn.append(std::to_string(2000 + nBook)).append("0");
    return isbn;
}

std::vector<folioquest::BookOffer> TermOffers(int nBook, int nRound)
{
    std::vector<folioquest::BookOffer> offers;
    for (int nStore = 0; nStore < 5; ++nStore) {
        const folioquest::Price price { "$", 3000 + ((nBook * 7 + nStore * 13 + nRound) % 17) * 150 };
        std::string link = "https://store.example/";
        link.append(TermIsbn(nBook));
        offers.push_back(
            { nStore % 2 ? "Used" : "New", kStores[nStore], folioquest::FormatPrice(price), link });
    }
    return offers;
}

// The saved list and its price memory in the working folder: each book priced at every store, the cheapest
// spread over them; with bTerms, shipping with thresholds that make the plan differ from each at its
// cheapest.
void WriteTerm(bool bTerms)
{
    std::vector<std::string> rows;
    folioquest::CPriceMemory memory(folioquest::kPriceMemoryFile);
    for (int nBook = 0; nBook < kBooks; ++nBook) {
        std::string title = "Term Book ";
        title.append(std::to_string(nBook + 1));
        rows.push_back(folioquest::MakeBookRow(title, "Ann Author", "2020", TermIsbn(nBook)));
        memory.Record(TermIsbn(nBook), TermOffers(nBook, 0), 1797206400);
    }
    if (bTerms)
        memory.SetStoreTerms({ { kStores[0], "$3.99", "$0.00", "$35.00" },
            { kStores[1], "$4.99", "$1.00", "$75.00" }, { kStores[2], "$4.99", "$3.49", std::nullopt },
            { kStores[3], "$4.49", "$0.50", "$100.00" }, { kStores[4], "$5.99", "$0.00", "$49.00" } });
    folioquest::SaveSavedList(rows, folioquest::kSavedListFile);
}

// Waits for My List painted: its rows and its total line; with bFreshPlan, also until a plan asked for by
// this showing has been applied.
class MyListShown : public QObject
{
public:
    MyListShown(CFolioquestDlg& dlg, bool bFreshPlan)
        : m_dlg(dlg)
        , m_bFreshPlan(bFreshPlan)
    {
        qApp->installEventFilter(this);
        QObject::connect(&dlg.GetPlan(), &CPlanPart::planned, &m_loop, [this] {
            m_bPlanned = true;
            // The line is painted anew only when the plan changed its text.
            m_bLine = m_bLine && m_dlg.GetTermTotal().text() == m_strPainted;
            Check();
        });
    }
    ~MyListShown() override { qApp->removeEventFilter(this); }

    bool Wait()
    {
        QTimer::singleShot(20000, &m_loop, &QEventLoop::quit);
        if (!Done())
            m_loop.exec();
        return Done();
    }
    QString Line() const { return m_strPainted; }

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        if (pEvent->type() != QEvent::Paint)
            return false;
        if (pObject == m_dlg.GetList().viewport() && m_dlg.GetList().GetItemCount() == kBooks)
            m_bRows = true;
        if (pObject == &m_dlg.GetTermTotal()) {
            m_strPainted = m_dlg.GetTermTotal().text();
            m_bLine = true;
        }
        Check();
        return false;
    }

private:
    bool Done() const { return m_bRows && m_bLine && (!m_bFreshPlan || m_bPlanned); }
    void Check()
    {
        if (Done())
            m_loop.quit();
    }

    CFolioquestDlg& m_dlg;
    bool m_bFreshPlan;
    QEventLoop m_loop;
    bool m_bRows = false;
    bool m_bLine = false;
    bool m_bPlanned = false;
    QString m_strPainted;
};

// From the home view to My List painted, its line starting with strLine. -1 on failure.
double ShowMyList(CFolioquestDlg& dlg, const QString& strLine, bool bFreshPlan = false)
{
    dlg.ShowHomeView();
    Settle();
    double fElapsed = -1;
    {
        MyListShown shown(dlg, bFreshPlan);
        const auto start = Clock::now();
        dlg.ShowSavedList();
        if (shown.Wait() && shown.Line().startsWith(strLine))
            fElapsed = Milliseconds(Clock::now() - start);
    }
    while (dlg.GetPlan().IsMaking())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    Settle();
    return fElapsed;
}

const QString kPlanLine = QStringLiteral("8 books; best plan: ");
const QString kSumLine = QStringLiteral("8 books; lowest new or used prices total ");

// A window over the term written in a folder of its own, shown, with My List shown once (its plan made).
struct TermWindow
{
    explicit TermWindow(bool bTerms)
    {
        const std::filesystem::path previous = std::filesystem::current_path();
        std::filesystem::current_path(folder.path());
        WriteTerm(bTerms);
        folioquest::ServiceSettings settings;
        // No service: the stores' terms kept in the memory stand.
        settings.baseAddress = "http://127.0.0.1:9";
        pDlg = std::make_unique<CFolioquestDlg>(settings, std::chrono::milliseconds(0));
        pDlg->OnInitDialog();
        pDlg->show();
        // The first showing asks for the terms and opens the memory, whose file stays open.
        bReady = ShowMyList(*pDlg, bTerms ? kPlanLine : kSumLine, true) >= 0
            && ShowMyList(*pDlg, bTerms ? kPlanLine : kSumLine) >= 0;
        std::filesystem::current_path(previous);
    }

    TempDir folder;
    std::unique_ptr<CFolioquestDlg> pDlg;
    bool bReady = false;
};

void MyListWithAPlanOf8(benchmark::State& state)
{
    TermWindow withPlan(true);
    TermWindow without(false);
    if (!withPlan.bReady || !without.bReady) {
        state.SkipWithError("My List did not show its total");
        return;
    }
    PairedSamples samples;
    int nIteration = 0;
    for (auto _ : state) {
        if (!samples.Take(
                state, nIteration++, [&] { return ShowMyList(*withPlan.pDlg, kPlanLine); },
                [&] { return ShowMyList(*without.pDlg, kSumLine); }))
            break;
    }
    samples.Report(state);
}

// After a new look at one book, the plan is made anew on the showing: until it is applied.
void MyListAfterANewLook(benchmark::State& state)
{
    TermWindow withPlan(true);
    TermWindow without(false);
    if (!withPlan.bReady || !without.bReady) {
        state.SkipWithError("My List did not show its total");
        return;
    }
    PairedSamples samples;
    int nIteration = 0;
    for (auto _ : state) {
        ++nIteration;
        withPlan.pDlg->GetPriceMemory()->Record(TermIsbn(nIteration % kBooks),
            TermOffers(nIteration % kBooks, nIteration), 1797206400 + nIteration);
        if (!samples.Take(
                state, nIteration, [&] { return ShowMyList(*withPlan.pDlg, kPlanLine, true); },
                [&] { return ShowMyList(*without.pDlg, kSumLine); }))
            break;
    }
    samples.Report(state);
}

BENCHMARK(MyListWithAPlanOf8)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(MyListAfterANewLook)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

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
            { "My List shown after a new look, until its plan is made anew", "MyListAfterANewLook",
                "measured_ms", "floor_ms", "ms", Rule::Reported, 0 },
        });
    return 0;
}
