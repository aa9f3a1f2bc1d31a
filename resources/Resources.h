// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ResourcePath.h"

#include <QCursor>
#include <QIcon>
#include <QString>

// Every picture of the program is embedded with the Qt resource system, rendered at build time from
// the SVG sources in this folder:
//   :/png/<id>.png       the pictures loaded by numeric id, ids 129 to 141, 144, 146, 149 and 151
//   :/png/<id>@2x.png    the same at twice the pixels, for scaled screens
//   :/icon/128.png       the application icon, 256 x 256
//   :/icon/128-<n>.png   the application icon at n x n, n = 16, 24, 32, 48, 64, 128, 256
//   :/cursor/148.png     the pointing-hand link cursor, 32 x 32, hot spot (5, 0)
//   :/text/<id>.txt      the words of a picture of text (129, 149), one paragraph a line, UTF-8
// Any function below registers the pictures first, so callers need no set-up of their own.
namespace folioquest {

inline constexpr int kIconResourceId = 128;
inline constexpr int kLinkCursorResourceId = 148;
inline constexpr int kLinkCursorHotSpotX = 5;
inline constexpr int kLinkCursorHotSpotY = 0;

// The desktop entry's name without ".desktop" (also the installed icon's name); give it to
// QGuiApplication::setDesktopFileName so that desktops match the window to its entry and icon.
inline constexpr char kDesktopAppId[] = "example.folioquest.Folioquest";

// Registers the embedded pictures; safe to call any number of times, from any thread.
// Needed because a static library's resources are not registered by merely linking it.
void InitResources();

// ResourcePath(id, u"png"): ":/png/<id>.png". An id without a picture gives a path that fails to load.
QString PngResourcePath(int id);

// The application icon at size x size pixels; 0 gives the largest (":/icon/128.png").
QString IconResourcePath(int size = 0);

QString CursorResourcePath();

// The words picture id shows, one paragraph a line; empty for a picture without words of its own.
QString PictureText(int id);
// The same words, with the line of each heading (a paragraph the picture starts in bold) marked by a
// leading "# ".
QString PictureTextWithHeadings(int id);

// The application icon with every rendered size.
QIcon ApplicationIcon();

// The pointing hand shown over a link.
QCursor LinkCursor();

} // namespace folioquest
