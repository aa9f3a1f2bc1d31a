// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the window follows the desktop's scale. Its layout is in pixels at 96 or 120 DPI (the large layout),
// so a desktop DPI under one and a half times 96 stays a DPI of its own, unscaled; from 150 % up (Xft.dpi
// 144 and more) the whole window is scaled by exactly the desktop's factor, at 96 DPI.
namespace folioquest {

// Whether a desktop of nDpi scales the whole window (150 % and more).
bool IsScaledDesktopDpi(int nDpi);

// Before any application object: the window unscaled, every size a device pixel at the screen's DPI.
void PrepareUnscaled();
// Before the window's application object, after PrepareUnscaled: asks the window system for its DPI
// (where the environment does not say how to scale: QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS,
// QT_FONT_DPI) and, for a desktop at 150 % or more, has the application scaled by its factor.
void PrepareDesktopScaling();

} // namespace folioquest
