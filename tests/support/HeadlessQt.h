// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Set-up before a QApplication of a test or benchmark: headless (offscreen) unless the environment
// asks for another platform, at 96 DPI so device pixels are the ones the layout rules give.
#include <QApplication>
#include <QByteArray>

inline void PrepareHeadlessQt()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication::setAttribute(Qt::AA_Use96Dpi);
}

// The same at another DPI, the way the program runs on a screen with large fonts: no scaling, every
// size a device pixel, the fonts at nDpi.
inline void PrepareHeadlessQt(int nDpi)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_FONT_DPI", QByteArray::number(nDpi));
}
