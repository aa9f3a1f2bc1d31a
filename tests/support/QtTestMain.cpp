// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// GoogleTest entry point for tests that need a QApplication: widgets run headless on the
// offscreen platform unless the environment asks for another.
#include "HeadlessQt.h"
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
#ifdef FOLIOQUEST_TEST_FONT_DPI
    PrepareHeadlessQt(FOLIOQUEST_TEST_FONT_DPI);
#else
    PrepareHeadlessQt();
#endif
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
