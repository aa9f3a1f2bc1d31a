// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's size and place between starts: kept at the exit in the user's settings ([Window]
// Geometry, Maximized) and given back at the next start, brought onto a screen that is there now.
#include <QList>
#include <QRect>
#include <optional>

class QSettings;
class QWidget;

namespace folioquest {

struct WindowPlace
{
    QRect rcClient; // the client area, in the screens' coordinates, as the window was last shown unmaximized
    bool bMaximized = false;
};

// Nothing when none was kept or what was kept cannot be read.
std::optional<WindowPlace> LoadWindowPlace(const QSettings& stored);
void StoreWindowPlace(QSettings& stored, const WindowPlace& place);

// rcClient at no less than szMinimum, on the screen (of arrAvailable, their available areas) that holds most
// of it, moved and cut down to fit that screen; a place off every screen goes onto the first.
QRect PlaceOnScreens(const QRect& rcClient, const QSize& szMinimum, const QList<QRect>& arrAvailable);

// What window shows now; and window put there (before it is shown), on the screens there are.
WindowPlace PlaceOf(const QWidget& window);
void MoveToPlace(QWidget& window, const WindowPlace& place);

// The same in this user's settings. Restore: whether a place was kept.
bool RestoreWindowPlace(QWidget& window);
void KeepWindowPlace(const QWidget& window);

} // namespace folioquest
