// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings/WindowPlace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>
#include <algorithm>

namespace folioquest {

namespace {

// Carries a window's rectangle and maximized state between a QSettings store and a live widget. On
// the way out, KeepWindowPlace stores what PlaceOf reads from the window; on the way in,
// RestoreWindowPlace loads it and MoveToPlace fits it to the present screens. The fitting is done
// by PlaceOnScreens, which works on plain rectangles and needs no window. The rectangle decides
// whether a place was kept at all; a missing maximized flag just means false.
const QString kGeometryKey = QStringLiteral("Window/Geometry");
const QString kMaximizedKey = QStringLiteral("Window/Maximized");

QSettings WindowPlaceStore()
{
    return QSettings(QStringLiteral("Folioquest"), QStringLiteral("Folioquest"));
}

} // namespace

std::optional<WindowPlace> LoadWindowPlace(const QSettings& stored)
{
    const QVariant geometry = stored.value(kGeometryKey);
    // A missing key gives an invalid QVariant, which does not convert and so ends here too.
    if (!geometry.canConvert<QRect>())
        return std::nullopt;
    const QRect rcClient = geometry.toRect();
    // Refuses a rectangle whose width or height is below 1.
    if (!rcClient.isValid())
        return std::nullopt;
    return WindowPlace { rcClient, stored.value(kMaximizedKey, false).toBool() };
}

void StoreWindowPlace(QSettings& stored, const WindowPlace& place)
{
    stored.setValue(kGeometryKey, place.rcClient);
    stored.setValue(kMaximizedKey, place.bMaximized);
}

QRect PlaceOnScreens(const QRect& rcClient, const QSize& szMinimum, const QList<QRect>& arrAvailable)
{
    QRect rc(rcClient.topLeft(), rcClient.size().expandedTo(szMinimum));
    if (arrAvailable.isEmpty())
        return rc;
    // The area in common, 0 for a screen that rc does not touch. It is multiplied in 64 bits so
    // that large sides cannot overflow an int.
    const auto overlap = [&rc](const QRect& rcScreen) {
        const QRect rcCommon = rcScreen.intersected(rc);
        return qint64(rcCommon.width()) * rcCommon.height();
    };
    // max_element returns the first of equals, so a tie, or no overlap anywhere, picks the
    // earliest screen in the list.
    const QRect rcScreen = *std::max_element(arrAvailable.begin(), arrAvailable.end(),
        [&overlap](const QRect& a, const QRect& b) { return overlap(a) < overlap(b); });
    // Larger than the screen: the screen's size, though never under the layout's.
    rc.setSize(rc.size().boundedTo(rcScreen.size()).expandedTo(szMinimum));
    // right() is the last column inside, hence the + 1. On a screen 1920 wide from 0, a window 800
    // wide at 1800 moves to 1120. The inner max keeps the upper bound from falling below the lower
    // one, which std::clamp requires: a window wider than the screen starts at its left edge.
    const int nLeft = std::clamp(
        rc.left(), rcScreen.left(), std::max(rcScreen.left(), rcScreen.right() + 1 - rc.width()));
    const int nTop
        = std::clamp(rc.top(), rcScreen.top(), std::max(rcScreen.top(), rcScreen.bottom() + 1 - rc.height()));
    rc.moveTo(nLeft, nTop);
    return rc;
}

WindowPlace PlaceOf(const QWidget& window)
{
    const bool bMaximized = window.isMaximized();
    // A maximized window's geometry() is the filled screen; normalGeometry() is the size it goes
    // back to.
    return { bMaximized ? window.normalGeometry() : window.geometry(), bMaximized };
}

void MoveToPlace(QWidget& window, const WindowPlace& place)
{
    QList<QRect> arrAvailable;
    for (const QScreen* pScreen : QGuiApplication::screens())
        arrAvailable.append(pScreen->availableGeometry());
    // Set before the maximized state, so that the window has this rectangle to return to when it
    // is unmaximized.
    window.setGeometry(PlaceOnScreens(place.rcClient, window.minimumSize(), arrAvailable));
    if (place.bMaximized)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

bool RestoreWindowPlace(QWidget& window)
{
    const std::optional<WindowPlace> place = LoadWindowPlace(WindowPlaceStore());
    if (place)
        MoveToPlace(window, *place);
    return place.has_value();
}

void KeepWindowPlace(const QWidget& window)
{
    QSettings stored = WindowPlaceStore();
    StoreWindowPlace(stored, PlaceOf(window));
}

} // namespace folioquest
