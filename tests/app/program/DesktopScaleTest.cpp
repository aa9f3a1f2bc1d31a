// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// Which desktops scale the whole window, and the DPI its layout is made for then.
#include "app/program/DesktopScale.h"
#include "app/window/DialogLayout.h"

#include <gtest/gtest.h>

using namespace folioquest;

TEST(DesktopScaleTest, FromOneAndAHalfUpTheWholeWindowIsScaled)
{
    // 100 % and 125 % are the two layouts, unscaled; 150 % and more scale the window.
    const std::pair<int, bool> arrCases[] = { { 72, false }, { 96, false }, { 120, false }, { 143, false },
        { 144, true }, { 168, true }, { 192, true }, { 288, true } };
    for (const auto& [nDpi, bScaled] : arrCases)
        EXPECT_EQ(IsScaledDesktopDpi(nDpi), bScaled) << nDpi;
}

TEST(DesktopScaleTest, AScaledWindowIsLaidOutForNinetySixDpiAtLeast)
{
    const std::tuple<int, double, int> arrCases[] = { { 96, 1.0, 96 }, { 120, 1.0, 120 }, { 144, 1.0, 144 },
        // Scaled: the layout's DPI is the window's, never below 96 (a factor rounded up lowers the DPI).
        { 96, 2.0, 96 }, { 72, 2.0, 96 }, { 120, 2.0, 120 }, { 96, 1.5, 96 } };
    for (const auto& [nDpi, fRatio, nLayoutDpi] : arrCases)
        EXPECT_EQ(LayoutDpi(nDpi, fRatio), nLayoutDpi) << nDpi << " at " << fRatio;
}
