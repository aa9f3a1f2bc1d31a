// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/WindowBackground.h"

#include "app/window/DialogLayout.h"
#include "app/window/Pictures.h"
#include "widgetbase/Picture.h"

#include <QPaintDevice>
#include <QPainter>
#include <QRegion>

using namespace folioquest;

// std::async copies its arguments and Render is static, so the other thread uses nothing of this
// object. m_image stays null until the first Paint.
CWindowBackground::CWindowBackground(const QSize& szLayout, int nLayoutScale, qreal fPixelRatio)
    : m_szLayout(szLayout)
    , m_future(std::async(
          std::launch::async, &CWindowBackground::Render, szLayout, szLayout, nLayoutScale, fPixelRatio))
{
}

CWindowBackground::~CWindowBackground()
{
    // The future is still valid if no Paint collected the first drawing; its thread is then waited
    // for before the members go.
    if (m_future.valid())
        m_future.wait();
}

void CWindowBackground::Paint(
    QPainter& painter, const QRegion& region, const QSize& szClient, int nLayoutScale)
{
    // Controls over the background change often (the progress bar several times a second), and each
    // change repaints the part of the background beneath: that part is copied, not drawn.
    const qreal fRatio = painter.device()->devicePixelRatioF();
    // Compares in logical pixels, rounded because a fractional ratio rarely divides evenly: a
    // width of 401 at 1.25 is stored as 501 device pixels, which is 400.8 logical and rounds back
    // to 401. The null image of the start has size 0 x 0 and fails for a real client area.
    const auto current = [&] {
        return m_image.deviceIndependentSize().toSize() == szClient && m_image.devicePixelRatio() == fRatio;
    };
    // The prepared drawing is collected once: get() blocks until it is ready and leaves the future
    // invalid. It was made for the layout's size and the constructor's ratio, so it is checked
    // again and drawn anew if the window differs by now.
    if (!current()) {
        if (m_future.valid())
            m_image = m_future.get();
        if (!current())
            m_image = Render(szClient, m_szLayout, nLayoutScale, fRatio);
    }
    for (const QRect& rc : region) {
        // The source rectangle counts in the image's own device pixels, the target in logical
        // ones. At ratio 2 the part at (10, 20) sized 30 x 40 is read from (20, 40) sized 60 x 80.
        const QRectF rcSource(QPointF(rc.topLeft()) * fRatio, QSizeF(rc.size()) * fRatio);
        painter.drawImage(QRectF(rc), m_image, rcSource);
    }
}

QImage CWindowBackground::Render(
    const QSize& szClient, const QSize& szLayout, int nLayoutScale, qreal fPixelRatio)
{
    // A new QImage holds undefined pixels, so the band and the tiles together have to cover the
    // whole client area.
    QImage background(szClient * fPixelRatio, QImage::Format_RGB32);
    background.setDevicePixelRatio(fPixelRatio);
    QPainter painter(&background);
    const int nBand = BandHeight(nLayoutScale);
    CPicture picture;
    picture.m_fPixelRatio = fPixelRatio;
    picture.LoadFromResource(kBand, "PNG");
    picture.Draw(painter, QRect(0, 0, szClient.width(), nBand));
    picture.LoadFromResource(kWoodBackground, "PNG");
    // At least 1 x 1, since a tile of size 0 would never advance the loops below. With a layout of
    // 800 x 600 and a band of 50 the tile is 800 x 550; a client area of 1200 x 900 then takes two
    // columns and two rows.
    const QSize szTile(std::max(1, szLayout.width()), std::max(1, szLayout.height() - nBand));
    for (int nRow = 0; nBand + nRow * szTile.height() < szClient.height(); ++nRow) {
        for (int nCol = 0; nCol * szTile.width() < szClient.width(); ++nCol) {
            painter.save();
            // The clip is set before the translation, so it is in client coordinates and keeps the
            // wood off the band; restore() takes back clip and transform for the next tile.
            painter.setClipRect(QRect(0, nBand, szClient.width(), szClient.height() - nBand));
            painter.translate(nCol * szTile.width(), nBand + nRow * szTile.height());
            // Mirrored about the seam it shares with the tile before it.
            if (nCol % 2 != 0) {
                // Moving by the tile's width and then flipping sends x to width - x: in column 1
                // of 800-wide tiles the picture's right edge lands on 800, where column 0 ends
                // with the same edge.
                painter.translate(szTile.width(), 0);
                painter.scale(-1, 1);
            }
            if (nRow % 2 != 0) {
                painter.translate(0, szTile.height());
                painter.scale(1, -1);
            }
            picture.Draw(painter, QRect(QPoint(0, 0), szTile));
            painter.restore();
        }
    }
    return background;
}
