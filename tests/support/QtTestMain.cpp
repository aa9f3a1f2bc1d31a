// GoogleTest entry point for tests that need a QApplication: widgets run headless on the
// offscreen platform unless the environment asks for another.
#include "HeadlessQt.h"
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    PrepareHeadlessQt();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
