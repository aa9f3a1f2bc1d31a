// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/WindowBackground.h"

#include "app/window/DialogLayout.h"
#include "app/window/Pictures.h"
#include "widgetbase/Picture.h"

#include <QPainter>
#include <QRegion>

using namespace folioquest;

CWindowBackground::CWindowBackground(const QSize& szClient, int nLayoutScale)
    : m_future(std::async(std::launch::async, &CWindowBackground::Render, szClient, nLayoutScale))
{
}

CWindowBackground::~CWindowBackground()
{
    if (m_future.valid())
        m_future.wait();
}

void CWindowBackground::Paint(
    QPainter& painter, const QRegion& region, const QSize& szClient, int nLayoutScale)
{
    // Controls over the background change often (the progress bar several times a second), and each
    // change repaints the part of the background beneath: that part is copied, not drawn.
    if (m_image.size() != szClient) {
        if (m_future.valid())
            m_image = m_future.get();
        if (m_image.size() != szClient)
            m_image = Render(szClient, nLayoutScale);
    }
    for (const QRect& rc : region)
        painter.drawImage(rc.topLeft(), m_image, rc);
}

QImage CWindowBackground::Render(const QSize& szClient, int nLayoutScale)
{
    QImage background(szClient, QImage::Format_RGB32);
    QPainter painter(&background);
    const int nBand = BandHeight(nLayoutScale);
    CPicture picture;
    picture.LoadFromResource(kBand, "PNG");
    picture.Draw(painter, QRect(0, 0, szClient.width(), nBand));
    picture.LoadFromResource(kWoodBackground, "PNG");
    picture.Draw(painter, QRect(0, nBand, szClient.width(), szClient.height() - nBand));
    return background;
}
