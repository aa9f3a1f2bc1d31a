// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// Repaint cost of the scrollable picture view: a repaint copies one view-sized surface, so a view
// showing the tall information picture must repaint about as fast as one showing a tiny picture.
// Each figure is also given against a bare window of the same size repainted in the same run.
#include "GoalTable.h"
#include "HeadlessQt.h"
#include "controls/BitmapCtrl.h"

#include <QApplication>
#include <QScrollBar>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

namespace {

constexpr QRect kViewRect(0, 0, 954, 504); // a 950 x 500 client area inside the sunken edge

using Clock = std::chrono::steady_clock;

QImage Picture(int nWidth, int nHeight)
{
    QImage image(nWidth, nHeight, QImage::Format_RGB32);
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x)
            image.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF));
    return image;
}

std::unique_ptr<CBitmapCtrl> ShownView(const QImage& picture)
{
    auto pView = std::make_unique<CBitmapCtrl>();
    pView->Create(CBitmapCtrl::WS_VISIBLE, kViewRect, nullptr);
    pView->SetBitmap(picture);
    QCoreApplication::processEvents();
    return pView;
}

double SecondsOf(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

// Seconds per repaint of a bare window of the view's size: the floor every figure is given against.
double FloorSeconds()
{
    static const double s_fFloor = [] {
        QWidget bare;
        bare.setGeometry(kViewRect);
        bare.show();
        QCoreApplication::processEvents();
        constexpr int kRounds = 2000;
        for (int i = 0; i < 100; ++i)
            bare.repaint();
        const auto start = Clock::now();
        for (int i = 0; i < kRounds; ++i)
            bare.repaint();
        return SecondsOf(Clock::now() - start) / kRounds;
    }();
    return s_fFloor;
}

// A repaint of what the view paints itself (the scroll bars are windows of their own).
void RepaintClient(CBitmapCtrl& view)
{
    view.repaint(view.ClientRegion());
}

void RepaintView(benchmark::State& state, QSize picture, bool bWholeWindow = false)
{
    const auto pView = ShownView(Picture(picture.width(), picture.height()));
    const auto start = Clock::now();
    for (auto _ : state) {
        if (bWholeWindow)
            pView->repaint();
        else
            RepaintClient(*pView);
    }
    const double fPerRepaint = SecondsOf(Clock::now() - start) / static_cast<double>(state.iterations());
    state.counters["x_bare_window"] = fPerRepaint / FloorSeconds();
}

void BM_RepaintTallPicture(benchmark::State& state)
{
    RepaintView(state, QSize(933, 1300));
}

void BM_RepaintTinyPicture(benchmark::State& state)
{
    RepaintView(state, QSize(10, 10));
}

// The whole window with its sunken edge and scroll bar, as when another window uncovers it.
void BM_RepaintTallPictureWholeWindow(benchmark::State& state)
{
    RepaintView(state, QSize(933, 1300), true);
}

// Both views repainted in turn, so that machine noise falls on both alike.
void BM_RepaintTallVersusTiny(benchmark::State& state)
{
    const auto pTall = ShownView(Picture(933, 1300));
    const auto pTiny = ShownView(Picture(10, 10));
    Clock::duration tall {};
    Clock::duration tiny {};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        RepaintClient(*pTall);
        const auto t1 = Clock::now();
        RepaintClient(*pTiny);
        tiny += Clock::now() - t1;
        tall += t1 - t0;
    }
    const double fIterations = static_cast<double>(state.iterations());
    state.counters["tall_us"] = SecondsOf(tall) / fIterations * 1e6;
    state.counters["tiny_us"] = SecondsOf(tiny) / fIterations * 1e6;
    state.counters["tall_over_tiny"] = SecondsOf(tall) / SecondsOf(tiny);
}

// One page step of scrolling: the position moves, the picture is drawn into the surface, and the
// view and its scroll bar repaint.
void BM_ScrollStep(benchmark::State& state)
{
    const auto pView = ShownView(Picture(933, 1300));
    QScrollBar* pBar = pView->GetScrollBarCtrl(Qt::Vertical);
    bool bDown = true;
    const auto start = Clock::now();
    for (auto _ : state) {
        if (pView->GetScrollY() >= 800)
            bDown = false;
        else if (pView->GetScrollY() <= 0)
            bDown = true;
        pView->OnVScroll(bDown ? CBitmapCtrl::SB_PAGEDOWN : CBitmapCtrl::SB_PAGEUP, 0, pBar);
        QCoreApplication::processEvents();
    }
    const double fPerStep = SecondsOf(Clock::now() - start) / static_cast<double>(state.iterations());
    state.counters["x_bare_window"] = fPerStep / FloorSeconds();
}

BENCHMARK(BM_RepaintTallPicture)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RepaintTinyPicture)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RepaintTallPictureWholeWindow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RepaintTallVersusTiny)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollStep)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    PrepareHeadlessQt();
    QApplication app(argc, argv);
    // The program runs with the classic Windows style; its scroll bars repaint with the view.
    QApplication::setStyle(QStringLiteral("Windows"));
    benchmark::Initialize(&argc, argv);
    goaltable::CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    goaltable::PrintRow("Picture view repaint: 933 × 1300 picture against a 10 × 10 one",
        { reporter.Counter("BM_RepaintTallVersusTiny", "tall_us"), "µs" },
        { reporter.Counter("BM_RepaintTallVersusTiny", "tiny_us"), "µs" }, goaltable::Rule::RatioAtMost, 1.2);
    benchmark::Shutdown();
    return 0;
}
