// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A window of one known colour for one control at (10, 10), shown on the offscreen screen, so that a
// test sees what the control paints and where it lets the window beneath show through.
#include <QColor>
#include <QImage>
#include <QPalette>
#include <QRect>
#include <QWidget>

class HostWindow
{
public:
    static constexpr QColor kColour { 0, 160, 0 };

    // A window with room for a control of controlSize and a 10-pixel margin around it.
    explicit HostWindow(QSize controlSize)
        : m_rcControl(QPoint(10, 10), controlSize)
    {
        QPalette palette = m_window.palette();
        palette.setColor(QPalette::Window, kColour);
        m_window.setPalette(palette);
        m_window.setAutoFillBackground(true);
        m_window.resize(controlSize + QSize(20, 20));
    }

    QWidget& Window() { return m_window; }
    // Where the control goes, in the window.
    const QRect& ControlRect() const { return m_rcControl; }
    void Show() { m_window.show(); }

    // What the window shows where the control is, painted afresh.
    QImage Grab(const QWidget& control)
    {
        return m_window.grab(control.geometry()).toImage().convertToFormat(QImage::Format_RGB32);
    }

private:
    QWidget m_window;
    QRect m_rcControl;
};
