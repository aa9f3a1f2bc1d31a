// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The picture shown for a moment while the main window sets itself up; it closes itself when its
// timer fires, or at once on Escape.
#include <QDialog>
#include <chrono>

class CSplashScreen : public QDialog
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kShowTime { 1000 };

    // nDpi sizes the window (443 x 273 dialog units); showTime is how long it stays.
    CSplashScreen(QWidget* pParent, int nDpi, std::chrono::milliseconds showTime = kShowTime);

    // Shows the splash screen in the middle of window until it closes itself.
    static void ShowOver(QWidget& window, int nDpi, std::chrono::milliseconds showTime);

    // Draws the splash picture scaled over the whole client area.
    void Draw(QPainter& painter) const;

protected:
    void showEvent(QShowEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;
    void timerEvent(QTimerEvent* pEvent) override;

private:
    std::chrono::milliseconds m_showTime;
    int m_splashTimer = 0;
};
