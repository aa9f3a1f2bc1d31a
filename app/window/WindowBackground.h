// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's background: the band behind the tabs over the wood, drawn once per window size.
// The first drawing starts on another core while the window is being built.
#include <QImage>
#include <QSize>
#include <future>

class QPainter;
class QRegion;

class CWindowBackground
{
public:
    CWindowBackground(const QSize& szClient, int nLayoutScale);
    ~CWindowBackground();

    // Paints the parts of region, drawing the background afresh only when the size has changed.
    void Paint(QPainter& painter, const QRegion& region, const QSize& szClient, int nLayoutScale);

    // Draws the band and the wood over a client area of szClient, each picture decoded anew. Touches no
    // widget: it may run on any thread.
    static QImage Render(const QSize& szClient, int nLayoutScale);

private:
    QImage m_image;
    std::future<QImage> m_future;
};
