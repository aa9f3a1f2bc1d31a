// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program/FolioquestApp.h"

#include "app/plan/PlanPart.h"
#include "app/platform/DesktopOpener.h"
#include "app/platform/SessionServices.h"
#include "app/platform/ShutdownSignals.h"
#include "app/platform/SingleInstance.h"
#include "app/program/CommandLine.h"
#include "app/program/DesktopScale.h"
#include "app/program/PlanCommand.h"
#include "app/program/Translations.h"
#include "app/settings/LanguageBox.h"
#include "app/settings/SettingsLoader.h"
#include "app/settings/WindowPlace.h"
#include "app/window/FolioquestDlg.h"
#include "resources/Resources.h"
#include "service/FileBytes.h"
#include "service/MessageLanguage.h"
#include "service/SavedList.h"

#include <QDir>
#include <QSessionManager>
#include <QStyleFactory>
#include <QTimer>
#include <cstdlib>

using namespace folioquest;

namespace {

InstanceReply ReplyOf(const CommandOutcome& outcome)
{
    return { outcome.nExitCode, QString::fromStdString(outcome.strOut),
        QString::fromStdString(outcome.strErr) };
}

// What the window does for a later start in its folder.
void Serve(CFolioquestDlg& dlg, const InstanceRequest& request, const CSingleInstance::Replier& reply)
{
    const std::string strPath = request.strPath.toStdString();
    switch (request.verb) {
    case InstanceRequest::Verb::Activate:
        dlg.Activate();
        reply({});
        return;
    case InstanceRequest::Verb::ExportList:
        reply(
            ReplyOf(ExportListOutcome(strPath, dlg.GetSavedBooks(), dlg.GetPriceMemory(), dlg.GetPriceRules(),
                QDir::current().absoluteFilePath(QString::fromLatin1(kSavedListFile)).toStdString())));
        return;
    case InstanceRequest::Verb::RefreshList:
        if (!dlg.CheckPrices([reply](const std::string& strLines, bool bComplete) {
                reply({ bComplete ? 0 : 1, QString::fromStdString(strLines), {} });
            }))
            reply({ 1, {},
                QStringLiteral(
                    "folioquest: the window is checking prices already; try again once it is done\n") });
        return;
    case InstanceRequest::Verb::PlanList:
        if (!dlg.GetPriceMemory()) {
            reply({ 2, {},
                QStringLiteral(
                    "folioquest: prices are not remembered (Preferences), so there is no plan to make\n") });
            return;
        }
        if (!dlg.CheckPrices([&dlg, reply, strPath](const std::string& strLines, bool bComplete) {
                // The check's end has the plan made anew, with the stores' terms asked again: that plan
                // answers.
                QObject::connect(
                    &dlg.GetPlan(), &CPlanPart::planned, &dlg,
                    [&dlg, reply, strPath, strLines, bComplete] {
                        reply(ReplyOf(PlanListOutcome(
                            *dlg.GetPlan().Plan(), dlg.GetPriceRules(), strLines, bComplete, strPath)));
                    },
                    Qt::SingleShotConnection);
            }))
            reply({ 1, {},
                QStringLiteral(
                    "folioquest: the window is checking prices already; try again once it is done\n") });
        return;
    case InstanceRequest::Verb::OpenBook:
        dlg.OpenSavedBook(strPath);
        reply({});
        return;
    case InstanceRequest::Verb::ImportList: {
        const std::optional<std::string> text = ReadFileBytes(strPath);
        if (!text) {
            reply({ 1, {},
                QStringLiteral("folioquest: cannot read \"%1\" as a booklist\n").arg(request.strPath) });
            return;
        }
        const bool bStarted = dlg.AddBooklist(
            *text, [&dlg, reply](const std::string& strSummary, bool bComplete) {
                // The start that asked hears of the books once they are on disk.
                dlg.WaitForSavedList();
                const QString strList = QDir::current().absoluteFilePath(QString::fromLatin1(kSavedListFile));
                reply({ bComplete ? 0 : 1,
                    QString::fromStdString(strSummary)
                        + QStringLiteral("The saved list is \"%1\".\n").arg(strList),
                    {} });
            });
        if (!bStarted)
            reply({ 1, {},
                QStringLiteral(
                    "folioquest: the window is adding a booklist already; try again once it is done\n") });
        return;
    }
    }
}

} // namespace

void CFolioquestApp::PrepareProcess()
{
    folioquest::PrepareUnscaled();
    folioquest::PrepareSessionBus();
    folioquest::QuietMissingRuntimeFolder();
}

void CFolioquestApp::PrepareWindowSystem()
{
    folioquest::PrepareDesktopScaling();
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

int CFolioquestApp::InitInstance(CSingleInstance& instance, const std::string& strOpenIsbn)
{
    if (QStyle* pStyle = QStyleFactory::create(QStringLiteral("Windows")))
        setStyle(pStyle);
    folioquest::InitResources();
    setWindowIcon(folioquest::ApplicationIcon());
    // Every window is built in the language chosen, or the desktop's.
    CTranslations translations;
    translations.Install(
        MessageLanguage(LoadLanguageChoice(), [](const char* pszName) { return std::getenv(pszName); }));

    CFolioquestDlg dlg(folioquest::LoadServiceSettings());
    // An offer's page or the support mail that the desktop does not open is shown to copy instead.
    CDesktopOpener opener;
    opener.Install();
    connect(&opener, &CDesktopOpener::failed, &dlg, &CFolioquestDlg::OnAddressNotOpened);
    CShutdownSignals shutdownSignals;
    connect(&shutdownSignals, &CShutdownSignals::requested, &dlg, &CFolioquestDlg::EndSession);
    connect(this, &QGuiApplication::commitDataRequest, &dlg, [&dlg](QSessionManager&) { dlg.EndSession(); });
    // Later starts are heard from now on; what they ask waits until the window runs with its list loaded.
    instance.Listen();
    dlg.OnInitDialog();
    // Where the window was when it last closed, if it was.
    folioquest::RestoreWindowPlace(dlg);
    if (!strOpenIsbn.empty())
        QTimer::singleShot(0, &dlg, [&dlg, strOpenIsbn] { dlg.OpenSavedBook(strOpenIsbn); });
    instance.SetHandler([&dlg](const InstanceRequest& request, CSingleInstance::Replier reply) {
        QTimer::singleShot(
            0, &dlg, [&dlg, request, reply = std::move(reply)] { Serve(dlg, request, reply); });
    });
    dlg.DoModal();
    folioquest::KeepWindowPlace(dlg);
    // The list is written: a start from now on runs a copy of its own.
    instance.Release();
    return 0;
}
