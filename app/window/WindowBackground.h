// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's background: the band behind the tabs over the wood, drawn once per window size and
// pixel ratio. The first drawing starts on another core while the window is being built.
#include <QImage>
#include <QSize>
#include <future>

class QPainter;
class QRegion;

class CWindowBackground
{
public:
    // szLayout: the client area the layout is made for, where the wood is stretched to fit exactly.
    CWindowBackground(const QSize& szLayout, int nLayoutScale, qreal fPixelRatio = 1.0);
    ~CWindowBackground();

    // Paints the parts of region, drawing the background afresh only when the size or the painter's
    // pixel ratio has changed.
    void Paint(QPainter& painter, const QRegion& region, const QSize& szClient, int nLayoutScale);

    // Draws the band and the wood over a client area of szClient at fPixelRatio device pixels a pixel,
    // each picture decoded anew. The band spans the width; the wood, stretched as it is at szLayout, is
    // laid in tiles beyond it, every other one mirrored so that the grain runs on across each seam. Touches
    // no widget: it may run on any thread.
    static QImage Render(
        const QSize& szClient, const QSize& szLayout, int nLayoutScale, qreal fPixelRatio = 1.0);

private:
    QSize m_szLayout;
    QImage m_image;
    std::future<QImage> m_future;
};
