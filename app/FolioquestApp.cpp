// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "FolioquestApp.h"

#include "FolioquestDlg.h"
#include "SettingsLoader.h"
#include "ShutdownSignals.h"
#include "resources/Resources.h"

#include <QSessionManager>
#include <QStyleFactory>

void CFolioquestApp::PrepareProcess()
{
    // The window layout is in device pixels; the screen's DPI (QT_FONT_DPI where set) picks the layout.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
}

CFolioquestApp::CFolioquestApp(int& argc, char** argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Folioquest"));
    setOrganizationName(QStringLiteral("Folioquest"));
    setDesktopFileName(QString::fromLatin1(folioquest::kDesktopAppId));
    // The window ends the program, not the last window to close (the splash screen closes first).
    setQuitOnLastWindowClosed(false);
}

int CFolioquestApp::InitInstance()
{
    if (QStyle* pStyle = QStyleFactory::create(QStringLiteral("Windows")))
        setStyle(pStyle);
    folioquest::InitResources();
    setWindowIcon(folioquest::ApplicationIcon());

    CFolioquestDlg dlg(folioquest::LoadServiceSettings());
    CShutdownSignals shutdownSignals;
    connect(&shutdownSignals, &CShutdownSignals::requested, &dlg, &CFolioquestDlg::EndSession);
    connect(this, &QGuiApplication::commitDataRequest, &dlg, [&dlg](QSessionManager&) { dlg.EndSession(); });
    dlg.DoModal();
    return 0;
}
