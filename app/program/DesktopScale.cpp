// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program/DesktopScale.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QScreen>

namespace folioquest {

namespace {

// Only an X11 desktop says its scale as a DPI (Xft.dpi); other window systems scale the window
// themselves, and a platform chosen for tests has no desktop.
bool AsksTheDesktop()
{
    for (const char* pszSaid : { "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_FONT_DPI" })
        if (qEnvironmentVariableIsSet(pszSaid))
            return false;
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty())
        return platform.startsWith("xcb");
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    return !qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    return false;
#endif
}

} // namespace

bool IsScaledDesktopDpi(int nDpi)
{
    return nDpi * 2 >= 96 * 3;
}

void PrepareUnscaled()
{
    // Unscaled, the screen's DPI (QT_FONT_DPI where set) picks the layout.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
}

void PrepareDesktopScaling()
{
    if (!AsksTheDesktop())
        return;
    int nDpi = 96;
    {
        // A look at the primary screen as the unscaled window would see it; some milliseconds.
        int argc = 1;
        char szName[] = "folioquest";
        char* argv[] = { szName, nullptr };
        const QGuiApplication look(argc, argv);
        if (const QScreen* pScreen = QGuiApplication::primaryScreen())
            nDpi = qRound(pScreen->logicalDotsPerInchY());
    }
    if (!IsScaledDesktopDpi(nDpi))
        return;
    // Qt scales by the desktop's own factor (1.5 for 144 DPI), fonts and layout at 96 DPI.
    qunsetenv("QT_ENABLE_HIGHDPI_SCALING");
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}

} // namespace folioquest
