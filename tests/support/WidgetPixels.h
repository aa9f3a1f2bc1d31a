// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pixels of widgets as the screen shows them.
#include "ImagePixels.h"

#include <QCoreApplication>
#include <QImage>
#include <QScreen>
#include <QWidget>

// What the screen holds where the widget is once pending repaints are done: only what was
// invalidated has been painted again, unlike QWidget::grab, which paints everything afresh.
inline QImage ScreenPixels(QWidget& widget)
{
    QCoreApplication::processEvents();
    QWidget* pWindow = widget.window();
    const QImage window = pWindow->screen()->grabWindow(pWindow->winId()).toImage();
    const QRect rc(widget.mapTo(pWindow, QPoint(0, 0)), widget.size());
    return window.copy(rc).convertToFormat(QImage::Format_RGB32);
}
