// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's start-up, its information page and its resident memory, each against a floor
// measured in the same run: a bare dialog of the same size painting the same background, a bare decode
// of the information picture, and a bare window showing the same background in a process of its own.
// "--layout-dpi=120" measures the large layout.
#include "AppBenchSupport.h"
#include "GoalReporter.h"
#include "TempDir.h"
#include "app/window/FolioquestDlg.h"
#include "controls/BitmapCtrl.h"
#include "listview/ListCtrlEx.h"
#include "service/BookRow.h"
#include "service/SavedList.h"

#include <QProcess>
#include <QScreen>
#include <QTest>
#include <filesystem>
#include <memory>

namespace {

using namespace appbench;
using folioquest::IDC_INFO_TAB;
using folioquest::IDC_SAVED_TAB;
using folioquest::IDC_SEARCH_TAB;

constexpr int kSavedBooks = 1000;

// Nothing in these benchmarks asks the service anything.
folioquest::ServiceSettings NoService()
{
    folioquest::ServiceSettings settings;
    settings.baseAddress = "http://127.0.0.1:9";
    return settings;
}

QPoint CentreOf(CFolioquestDlg& dlg, int nId)
{
    return dlg.GetDlgItem(nId)->geometry().center();
}

// The click as the window system hands it to the window, without running the event loop on the way:
// what the handler leaves to the loop happens in the loop, where the measurement sees it.
void Click(CFolioquestDlg& dlg, const QPoint& point)
{
    QTest::mouseClick(&dlg, Qt::LeftButton, Qt::NoModifier, point);
}

// From constructing the window (no splash screen) to every visible part of it painted; -1 on a time-out.
double WindowStartSample()
{
    const auto start = Clock::now();
    auto pDlg = std::make_unique<CFolioquestDlg>(NoService(), std::chrono::milliseconds(0));
    pDlg->OnInitDialog();
    EventWait painted { CompletePaint(*pDlg) };
    pDlg->show();
    const bool bPainted = painted.Wait();
    const double fMs = Milliseconds(Clock::now() - start);
    pDlg.reset();
    Settle();
    return bPainted ? fMs : -1;
}

double BareDialogStartSample()
{
    const auto start = Clock::now();
    auto pBare = std::make_unique<BareBackgroundDialog>();
    EventWait painted { CompletePaint(*pBare) };
    pBare->show();
    const bool bPainted = painted.Wait();
    const double fMs = Milliseconds(Clock::now() - start);
    pBare.reset();
    Settle();
    return bPainted ? fMs : -1;
}

void StartupToFirstPaint(benchmark::State& state)
{
    PairedSamples samples;
    int nIteration = 0;
    for (auto _ : state)
        if (!samples.Take(state, nIteration++, WindowStartSample, BareDialogStartSample))
            return;
    samples.Report(state);
}

// From the click on the information tab to the page painted (the view and the window behind it).
void ShowInformationPage(benchmark::State& state)
{
    auto pDlg = std::make_unique<CFolioquestDlg>(NoService(), std::chrono::milliseconds(0));
    pDlg->OnInitDialog();
    {
        EventWait painted { CompletePaint(*pDlg) };
        pDlg->show();
        if (!painted.Wait()) {
            state.SkipWithError("the window did not paint");
            return;
        }
    }
    CBitmapCtrl& view = pDlg->GetInfoView();
    const QPoint ptInfoTab = CentreOf(*pDlg, IDC_INFO_TAB);
    const QPoint ptSearchTab = CentreOf(*pDlg, IDC_SEARCH_TAB);

    const auto showPage = [&]() -> double {
        bool bWindowPainted = false;
        EventWait painted([&](QObject* pObject, QEvent* pEvent) {
            if (pEvent->type() != QEvent::Paint)
                return false;
            bWindowPainted = bWindowPainted || pObject == pDlg.get();
            return pObject == &view && bWindowPainted;
        });
        const auto start = Clock::now();
        Click(*pDlg, ptInfoTab);
        const bool bPainted = painted.Wait();
        const double fMs = Milliseconds(Clock::now() - start);
        Click(*pDlg, ptSearchTab);
        Settle();
        return bPainted && pDlg->GetViewMode() == CFolioquestDlg::ViewHome ? fMs : -1;
    };
    const auto decodePicture = []() -> double {
        const auto start = Clock::now();
        const QImage picture(folioquest::PngResourcePath(149));
        const double fMs = Milliseconds(Clock::now() - start);
        return picture.isNull() ? -1 : fMs;
    };

    PairedSamples samples;
    int nIteration = 0;
    for (auto _ : state)
        if (!samples.Take(state, nIteration++, showPage, decodePicture))
            return;
    samples.Report(state);
    state.counters["layout_scale"] = pDlg->GetLayoutScale();
}

std::vector<std::string> SavedBooks()
{
    std::vector<std::string> books;
    for (int i = 0; i < kSavedBooks; ++i)
        books.push_back(folioquest::MakeBookRow("Principles of Economics, volume " + std::to_string(i + 1),
            "N. Gregory Mankiw", "2014-02-12", std::to_string(9781285165875LL + i)));
    return books;
}

// Runs this program again as a probe and reads the resident memory it reports; -1 on failure.
long ProbeKilobytes(const QString& strMode)
{
    const int nDpi = int(QGuiApplication::primaryScreen()->logicalDotsPerInchY());
    QProcess probe;
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--rss-probe=") + strMode, QStringLiteral("--layout-dpi=%1").arg(nDpi) });
    if (!probe.waitForFinished(120000) || probe.exitCode() != 0)
        return -1;
    const QByteArray output = probe.readAllStandardOutput();
    const qsizetype nAt = output.indexOf("rss_kb ");
    return nAt < 0 ? -1 : output.mid(nAt + 7).trimmed().toLong();
}

// Each probe is a process of its own: the window with 1,000 saved books at its saved list, and a bare
// window of the same size with the same background. A few of each, in turns; medians count.
void ResidentMemory(benchmark::State& state)
{
    std::vector<double> arrWindow;
    std::vector<double> arrBare;
    for (auto _ : state) {
        const auto start = Clock::now();
        const long nWindow = ProbeKilobytes(QStringLiteral("window"));
        const long nBare = ProbeKilobytes(QStringLiteral("bare"));
        if (nWindow < 0 || nBare < 0) {
            state.SkipWithError("a probe failed");
            return;
        }
        arrWindow.push_back(double(nWindow) / 1024.0);
        arrBare.push_back(double(nBare) / 1024.0);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["window_MB"] = PairedSamples::Median(arrWindow);
    state.counters["bare_MB"] = PairedSamples::Median(arrBare);
    state.counters["ratio"] = PairedSamples::Median(arrWindow) / PairedSamples::Median(arrBare);
}

// The probe's steady state: a short while of the event loop after the last paint.
void RunForAWhile()
{
    QTest::qWait(300);
}

int RunProbe(const std::string& strMode)
{
    TempDir folder;
    std::filesystem::current_path(folder.path());
    long nKilobytes = -1;
    if (strMode == "window") {
        if (folioquest::SaveSavedList(SavedBooks(), folioquest::kSavedListFile))
            return 1;
        // As the program starts: splash screen, saved list, home view; then the saved list tab.
        CFolioquestDlg dlg(NoService());
        dlg.OnInitDialog();
        {
            EventWait painted { CompletePaint(dlg) };
            dlg.show();
            if (!painted.Wait())
                return 1;
        }
        CListCtrlEx& list = dlg.GetList();
        EventWait rows(PaintOf(*list.viewport(), [&] { return list.GetItemCount() == kSavedBooks; }));
        Click(dlg, CentreOf(dlg, IDC_SAVED_TAB));
        if (!rows.Wait())
            return 1;
        RunForAWhile();
        nKilobytes = ResidentKilobytes();
    } else {
        BareBackgroundDialog bare;
        EventWait painted { CompletePaint(bare) };
        bare.show();
        if (!painted.Wait())
            return 1;
        RunForAWhile();
        nKilobytes = ResidentKilobytes();
    }
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    std::printf("rss_kb %ld\n", nKilobytes);
    return nKilobytes < 0 ? 1 : 0;
}

BENCHMARK(StartupToFirstPaint)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(ShowInformationPage)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(ResidentMemory)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// "--rss-probe=MODE", taken out of argv; empty when absent.
std::string TakeProbeMode(int& argc, char** argv)
{
    std::string strMode;
    int nOut = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rss-probe=", 12) == 0)
            strMode = argv[i] + 12;
        else
            argv[nOut++] = argv[i];
    }
    argc = nOut;
    return strMode;
}

} // namespace

int main(int argc, char** argv)
{
    const int nDpi = TakeLayoutDpi(argc, argv);
    const std::string strProbe = TakeProbeMode(argc, argv);
    PrepareProgramQt(nDpi);
    QApplication app(argc, argv);
    SetUpProgramQt(app);
    if (!strProbe.empty())
        return RunProbe(strProbe);

    using goaltable::Rule;
    RunBenchmarksWithGoals(argc, argv, nDpi,
        {
            { "Window start-up to first complete paint", "StartupToFirstPaint", "measured_ms", "floor_ms",
                "ms", Rule::RatioAtMost, 1.5 },
            // The large layout's page is reported only: it is also scaled to 1086 x 1513 there.
            { "Information page shown", "ShowInformationPage", "measured_ms", "floor_ms", "ms",
                nDpi > 96 ? Rule::Reported : Rule::RatioAtMost, 1.3 },
            { "Resident memory at 1,000 saved books", "ResidentMemory", "window_MB", "bare_MB", "MB",
                Rule::RatioAtMost, 1.5 },
        });
    return 0;
}
