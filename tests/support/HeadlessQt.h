#pragma once
// Set-up before a QApplication of a test or benchmark: headless (offscreen) unless the environment
// asks for another platform, at 96 DPI so device pixels are the ones the layout rules give.
#include <QApplication>

inline void PrepareHeadlessQt()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication::setAttribute(Qt::AA_Use96Dpi);
}
