// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the main window's benchmarks share: the program's own Qt set-up, waiting in the event loop for an
// event (a paint, a hide) the way the program waits, the paired samples of a measurement and its floor,
// a 1 ms heartbeat of the interface thread, and the process's resident memory.
#include "HeadlessQt.h"
#include "app/window/DialogLayout.h"
#include "resources/Resources.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QPainter>
#include <QStyleFactory>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace appbench {

using Clock = std::chrono::steady_clock;

inline double Milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// "--layout-dpi=120" runs the whole program at 120 DPI (the large layout), as users with large fonts
// run it; anything else at 96. The flag is taken out of argv.
inline int TakeLayoutDpi(int& argc, char** argv)
{
    int nDpi = 96;
    int nOut = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--layout-dpi=", 13) == 0)
            nDpi = std::atoi(argv[i] + 13);
        else
            argv[nOut++] = argv[i];
    }
    argc = nOut;
    return nDpi;
}

// Before the QApplication: headless unless told otherwise, device pixels at nDpi, as the program runs.
inline void PrepareProgramQt(int nDpi)
{
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    if (nDpi == 96)
        PrepareHeadlessQt();
    else
        PrepareHeadlessQt(nDpi);
}

// After the QApplication, as the program does: its style, pictures and icon.
inline void SetUpProgramQt(QApplication& app)
{
    if (QStyle* pStyle = QStyleFactory::create(QStringLiteral("Windows")))
        QApplication::setStyle(pStyle);
    app.setQuitOnLastWindowClosed(false);
    folioquest::InitResources();
    app.setWindowIcon(folioquest::ApplicationIcon());
}

// Watches every event the application delivers for one that `hit` accepts (looked at before its
// receiver handles it), from construction on; Wait runs the event loop until that delivery has
// finished, the way the program's own loop runs, at most nTimeoutMs. Whether it came.
class EventWait : public QObject
{
public:
    using Hit = std::function<bool(QObject*, QEvent*)>;

    explicit EventWait(Hit hit)
        : m_hit(std::move(hit))
    {
        qApp->installEventFilter(this);
    }
    ~EventWait() override { qApp->removeEventFilter(this); }

    bool Wait(int nTimeoutMs = 20000)
    {
        if (m_bHit)
            return true;
        QTimer timeout;
        timeout.setSingleShot(true);
        QObject::connect(&timeout, &QTimer::timeout, &m_loop, &QEventLoop::quit);
        timeout.start(nTimeoutMs);
        m_loop.exec();
        return m_bHit;
    }

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        if (!m_bHit && m_hit(pObject, pEvent)) {
            m_bHit = true;
            m_loop.quit();
        }
        return false;
    }

private:
    Hit m_hit;
    QEventLoop m_loop;
    bool m_bHit = false;
};

// A widget and everything visible in it have painted at least once since the watch began.
class CompletePaint
{
public:
    explicit CompletePaint(QWidget& top)
        : m_top(top)
    {
    }

    bool operator()(QObject* pObject, QEvent* pEvent)
    {
        if (pEvent->type() != QEvent::Paint || !pObject->isWidgetType())
            return false;
        auto* pWidget = static_cast<QWidget*>(pObject);
        if (pWidget != &m_top && !m_top.isAncestorOf(pWidget))
            return false;
        m_painted.insert(pWidget);
        if (!m_painted.count(&m_top))
            return false;
        const auto children = m_top.findChildren<QWidget*>();
        return std::all_of(children.begin(), children.end(), [this](QWidget* pChild) {
            return !pChild->isVisible() || pChild->size().isEmpty() || m_painted.count(pChild);
        });
    }

private:
    QWidget& m_top;
    std::set<QWidget*> m_painted;
};

// A paint event of the widget while `ready` holds.
inline EventWait::Hit PaintOf(
    const QWidget& widget, std::function<bool()> ready = [] { return true; })
{
    return [&widget, ready = std::move(ready)](QObject* pObject, QEvent* pEvent) {
        return pObject == &widget && pEvent->type() == QEvent::Paint && ready();
    };
}

// Lets everything pending (paints, deferred deletes) happen.
inline void Settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// One measurement and its floor, sampled in turns so that the machine's noise falls on both alike
// (each iteration takes one of each, in alternating order). Reports the median of each and their
// ratio; the benchmark's own time is the measurement's.
class PairedSamples
{
public:
    // Returns false when a sample failed (the benchmark is then marked with the error).
    bool Take(benchmark::State& state, int nIteration, const std::function<double()>& measure,
        const std::function<double()>& floor)
    {
        double fMeasured = 0;
        double fFloor = 0;
        if (nIteration % 2 == 0) {
            fFloor = floor();
            fMeasured = measure();
        } else {
            fMeasured = measure();
            fFloor = floor();
        }
        if (fMeasured < 0 || fFloor < 0) {
            state.SkipWithError("a sample did not complete");
            return false;
        }
        m_arrMeasured.push_back(fMeasured);
        m_arrFloor.push_back(fFloor);
        state.SetIterationTime(fMeasured / 1000.0);
        return true;
    }

    void Report(benchmark::State& state) const
    {
        if (m_arrMeasured.empty())
            return;
        const double fMeasured = Median(m_arrMeasured);
        const double fFloor = Median(m_arrFloor);
        state.counters["measured_ms"] = fMeasured;
        state.counters["floor_ms"] = fFloor;
        state.counters["ratio"] = fMeasured / fFloor;
    }

    static double Median(std::vector<double> values)
    {
        std::sort(values.begin(), values.end());
        const std::size_t n = values.size();
        return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    }

private:
    std::vector<double> m_arrMeasured;
    std::vector<double> m_arrFloor;
};

// A 1 ms timer on the interface thread that notes when each tick arrives: the gaps between ticks are the
// pauses of the event loop.
class Heartbeat : public QObject
{
public:
    Heartbeat()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { m_arrTicks.push_back(Clock::now()); });
    }

    void Start()
    {
        m_arrTicks.clear();
        m_arrTicks.push_back(Clock::now());
        m_timer.start();
    }
    void Stop()
    {
        m_timer.stop();
        m_arrTicks.push_back(Clock::now());
    }

    // The longest gap between ticks that ends within [from, to].
    double LongestGapEndingIn(Clock::time_point from, Clock::time_point to) const
    {
        double fLongest = 0;
        for (std::size_t i = 1; i < m_arrTicks.size(); ++i)
            if (m_arrTicks[i] >= from && m_arrTicks[i] <= to)
                fLongest = std::max(fLongest, Milliseconds(m_arrTicks[i] - m_arrTicks[i - 1]));
        return fLongest;
    }
    // The gap in which the moment falls (the loop was busy then), or 0.
    double GapAround(Clock::time_point moment) const
    {
        for (std::size_t i = 1; i < m_arrTicks.size(); ++i)
            if (m_arrTicks[i - 1] <= moment && moment <= m_arrTicks[i])
                return Milliseconds(m_arrTicks[i] - m_arrTicks[i - 1]);
        return 0;
    }

private:
    QTimer m_timer;
    std::vector<Clock::time_point> m_arrTicks;
};

// Resident memory of this process in kilobytes (Linux), -1 where it cannot be read.
inline long ResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

// A bare dialog of the main window's size that paints the window's background as the window does: the
// band and the wood, each decoded anew for every paint and drawn scaled.
class BareBackgroundDialog : public QDialog
{
public:
    BareBackgroundDialog()
    {
        const int nDpi = logicalDpiY();
        resize(folioquest::MainClientSize(folioquest::BaseUnitsForDpi(nDpi)));
        m_nBand = folioquest::BandHeight(folioquest::LayoutScaleForClientHeight(height()));
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(0, 0, width(), m_nBand), QImage(folioquest::PngResourcePath(134)));
        painter.drawImage(
            QRect(0, m_nBand, width(), height() - m_nBand), QImage(folioquest::PngResourcePath(130)));
    }

private:
    int m_nBand = 65;
};

} // namespace appbench
