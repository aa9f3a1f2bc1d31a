// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/SplashScreen.h"

#include "app/window/DialogLayout.h"
#include "widgetbase/Picture.h"

#include <QPainter>
#include <QTimerEvent>

namespace {
constexpr unsigned kSplashPicture = 146;
}

CSplashScreen::CSplashScreen(QWidget* pParent, int nDpi, std::chrono::milliseconds showTime)
    : QDialog(pParent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_showTime(showTime)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(folioquest::SplashClientSize(folioquest::BaseUnitsForDpi(nDpi)));
    setWindowTitle(QStringLiteral("Folioquest"));
    // A screen reader names the main window once: this one is only the wait before it.
    setAccessibleName(QStringLiteral("Starting Folioquest"));
}

void CSplashScreen::showEvent(QShowEvent* pEvent)
{
    QDialog::showEvent(pEvent);
    if (m_splashTimer == 0)
        m_splashTimer = startTimer(m_showTime);
}

void CSplashScreen::Draw(QPainter& painter) const
{
    CPicture picture;
    picture.LoadFromResource(kSplashPicture, "PNG");
    picture.Draw(painter, rect());
}

void CSplashScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Draw(painter);
}

void CSplashScreen::timerEvent(QTimerEvent*)
{
    // The first tick ends the splash; the timer is gone before the window closes.
    if (m_splashTimer != 0) {
        killTimer(m_splashTimer);
        m_splashTimer = 0;
    }
    reject();
}

void CSplashScreen::ShowOver(QWidget& window, int nDpi, std::chrono::milliseconds showTime)
{
    CSplashScreen splash(&window, nDpi, showTime);
    splash.move(window.geometry().center() - QPoint(splash.width() / 2, splash.height() / 2));
    splash.exec();
}
