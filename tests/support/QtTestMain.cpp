// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// GoogleTest entry point for tests that need a QApplication: widgets run headless on the
// offscreen platform unless the environment asks for another.
#include "HeadlessQt.h"
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
#if defined(FOLIOQUEST_TEST_FONT_DPI)
    PrepareHeadlessQt(FOLIOQUEST_TEST_FONT_DPI);
#elif defined(FOLIOQUEST_TEST_SCALE_FACTOR)
    qputenv("QT_SCALE_FACTOR", FOLIOQUEST_TEST_SCALE_FACTOR);
    PrepareHeadlessQt();
#else
    PrepareHeadlessQt();
#endif
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
