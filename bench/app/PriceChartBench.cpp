// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// The price history picture of a book with 1,000 looks (new and used each time), painted whole at the
// size each layout gives it. The floor, measured in the same run: the same surface filled and each of the
// same points set as one pixel.
#include "AppBenchSupport.h"
#include "GoalReporter.h"
#include "app/prices/PriceChart.h"
#include "app/ui/DialogFont.h"

#include <QImage>
#include <QPainter>
#include <QPolygonF>

namespace {

using namespace appbench;
using folioquest::Condition;
using folioquest::HistoryPoint;

constexpr int kLooks = 1000;
constexpr std::int64_t kFirstLook = 1796083200; // 1 Dec 2026

CPriceChart::History ThousandLooks()
{
    CPriceChart::History history;
    for (int i = 0; i < kLooks; ++i) {
        const std::int64_t seen = kFirstLook + std::int64_t(i) * 6 * 60 * 60;
        // Prices that move every look, as a store's do.
        history.points.push_back({ seen, Condition::New, { "$", 5000 + (i * 37) % 1500 }, "North Books" });
        history.points.push_back({ seen, Condition::Used, { "$", 3000 + (i * 53) % 1200 }, "South Books" });
    }
    history.target = folioquest::Price { "$", 3500 };
    return history;
}

void PaintHistory(benchmark::State& state, int nDpi)
{
    const CPriceChart::History history = ThousandLooks();
    const QFont font = folioquest::DialogFont(nDpi);
    // The size the history dialog gives the picture, on the surface format a window paints into.
    QImage surface(QSize(560, 320) * nDpi / 96, QImage::Format_ARGB32_Premultiplied);
    const CPriceChart::Scale scale = CPriceChart::ScaleFor(surface.rect(), history, font);
    QPolygonF points;
    for (const HistoryPoint& point : history.points)
        points << CPriceChart::PointAt(scale, point.seen, point.price.cents);

    Clock::duration measured {};
    Clock::duration floor {};
    for (auto _ : state) {
        // Both in turn, so that the machine's noise falls on both alike.
        const auto t0 = Clock::now();
        {
            QPainter painter(&surface);
            CPriceChart::Draw(painter, surface.rect(), history, font);
        }
        const auto t1 = Clock::now();
        {
            QPainter painter(&surface);
            painter.fillRect(surface.rect(), Qt::white);
            painter.drawPoints(points);
        }
        floor += Clock::now() - t1;
        measured += t1 - t0;
        benchmark::DoNotOptimize(surface.constBits());
    }
    const double fIterations = double(state.iterations());
    state.counters["measured_ms"] = Milliseconds(measured) / fIterations;
    state.counters["floor_ms"] = Milliseconds(floor) / fIterations;
}

void PaintHistoryNormal(benchmark::State& state)
{
    PaintHistory(state, 96);
}

void PaintHistoryLarge(benchmark::State& state)
{
    PaintHistory(state, 120);
}

BENCHMARK(PaintHistoryNormal)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(PaintHistoryLarge)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    PrepareProgramQt(96);
    QApplication app(argc, argv);
    SetUpProgramQt(app);
    using goaltable::Rule;
    RunBenchmarksWithGoals(argc, argv, 96,
        {
            { "Price history picture of 1,000 looks painted", "PaintHistoryNormal", "measured_ms", "floor_ms",
                "ms", Rule::ValueBelow, 16 },
            { "Price history picture of 1,000 looks painted (large layout)", "PaintHistoryLarge",
                "measured_ms", "floor_ms", "ms", Rule::ValueBelow, 16 },
        });
    return 0;
}
