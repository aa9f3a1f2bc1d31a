// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/platform/SingleInstance.h"
#include "app/program/CommandLine.h"
#include "app/program/FolioquestApp.h"
#include "app/program/PlanCommand.h"
#include "app/program/RefreshCommand.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdlib>
#include <iostream>
#include <memory>

using namespace folioquest;

namespace {

// What this start asks of a copy that runs in the folder already; files named in full, since that copy
// works in its own folder.
InstanceRequest RequestFor(const CommandLine& command)
{
    const QString strPath = QFileInfo(QString::fromLocal8Bit(command.strPath)).absoluteFilePath();
    switch (command.kind) {
    case CommandLine::Kind::ExportList:
        return { InstanceRequest::Verb::ExportList, strPath };
    case CommandLine::Kind::ImportList:
        return { InstanceRequest::Verb::ImportList, strPath };
    case CommandLine::Kind::RefreshList:
        return { InstanceRequest::Verb::RefreshList, {} };
    case CommandLine::Kind::OpenBook:
        return { InstanceRequest::Verb::OpenBook, QString::fromStdString(command.strPath) };
    case CommandLine::Kind::PlanList:
        return { InstanceRequest::Verb::PlanList, command.strPath.empty() ? QString() : strPath };
    default:
        return {};
    }
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    CommandLine command = ParseCommandLine(arguments);
    if (command.kind == CommandLine::Kind::Usage || command.kind == CommandLine::Kind::Help) {
        const CommandOutcome outcome = command.kind == CommandLine::Kind::Help
            ? HelpOutcome()
            : UsageOutcome(CommandLineMistake(arguments));
        std::cout << outcome.strOut;
        std::cerr << outcome.strErr;
        return outcome.nExitCode;
    }
    if (command.kind != CommandLine::Kind::Window) {
        if (const std::optional<std::string> failure
            = EnterListFolder(command, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"))) {
            std::cerr << *failure;
            return 1;
        }
    }
    CFolioquestApp::PrepareProcess();

    // One copy per folder: a later start hands its work to the one that runs, without a window system.
    std::unique_ptr<CSingleInstance> pInstance;
    {
        QCoreApplication core(argc, argv);
        pInstance = std::make_unique<CSingleInstance>(QDir::currentPath());
        const CSingleInstance::Outcome outcome = pInstance->Claim(RequestFor(command));
        if (outcome.role != CSingleInstance::Role::First) {
            std::cout << outcome.reply.strOut.toStdString();
            std::cerr << outcome.reply.strErr.toStdString();
            return outcome.reply.nExitCode;
        }
        // The work without a window is done here, with the folder's lock held.
        if (command.kind == CommandLine::Kind::RefreshList)
            return RunRefreshList(*pInstance, std::cout, std::cerr);
        if (command.kind == CommandLine::Kind::PlanList)
            return RunPlanList(command.strPath, std::cout, std::cerr);
        if (command.kind != CommandLine::Kind::Window && command.kind != CommandLine::Kind::OpenBook)
            return RunCommand(command, std::cout, std::cerr);
    }
    CFolioquestApp::PrepareWindowSystem();
    CFolioquestApp app(argc, argv);
    return app.InitInstance(
        *pInstance, command.kind == CommandLine::Kind::OpenBook ? command.strPath : std::string());
}
