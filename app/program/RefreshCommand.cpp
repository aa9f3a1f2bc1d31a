// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program/RefreshCommand.h"

#include "app/platform/SingleInstance.h"
#include "app/prices/PriceWatch.h"
#include "app/settings/SettingsLoader.h"
#include "service/PriceMemory.h"
#include "service/SavedList.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <functional>
#include <memory>
#include <ostream>

namespace folioquest {

int RunRefreshList(
    CSingleInstance& instance, std::ostream& out, std::ostream& err, std::chrono::milliseconds patience)
{
    // As the window does: the list and the prices of the current folder, the settings of this user.
    const ServiceSettings settings = LoadServiceSettings();
    const SavedListContents list = LoadSavedList(kSavedListFile);
    std::unique_ptr<CPriceMemory> pMemory;
    if (settings.rememberPrices)
        pMemory = std::make_unique<CPriceMemory>(kPriceMemoryFile);

    // The student clicked a notification: the book opens in the copy that runs by then, or in a window
    // started here. This process (and a book server its launcher started) lives on while that window runs.
    const QString strFolder = QDir::currentPath();
    int nWindows = 0;
    QEventLoop loop;
    // After the checks: ends the wait once nothing more can come.
    std::function<void()> fnSettle;
    const auto openBook = [&](const std::string& strIsbn) {
        auto* pWindow = new QProcess(&loop);
        pWindow->setProcessChannelMode(QProcess::ForwardedChannels);
        pWindow->setWorkingDirectory(strFolder);
        QObject::connect(pWindow, &QProcess::finished, &loop, [&nWindows, &fnSettle, pWindow] {
            --nWindows;
            pWindow->deleteLater();
            if (fnSettle)
                fnSettle();
        });
        pWindow->start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--open-book"), QString::fromStdString(strIsbn) });
        if (pWindow->waitForStarted())
            ++nWindows;
        else
            pWindow->deleteLater();
    };
    CPriceWatch watch(CPriceChecker::SettingsFor(settings, pMemory.get()), nullptr, openBook);
    CPriceChecker::Outcome outcome;
    watch.Check(list.books, false, [&](const CPriceChecker::Outcome& finished) {
        outcome = finished;
        loop.quit();
    });
    loop.exec();

    out << CPriceWatch::ReportText(outcome);
    out.flush();
    if (const std::optional<std::string> failure = pMemory ? pMemory->TakeFailure() : std::nullopt)
        err << "folioquest: " << *failure << '\n';
    err.flush();

    // The checks are done: a window started from now on runs on its own, while this process only waits for
    // what the student does with its notifications.
    instance.Release();
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(patience);
    const auto done
        = [&] { return nWindows == 0 && (watch.Notifier().Waiting() == 0 || !deadline.isActive()); };
    fnSettle = [&] {
        if (done())
            loop.quit();
    };
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] { fnSettle(); });
    QObject::connect(&watch.Notifier(), &CDesktopNotifier::settled, &loop, [&] { fnSettle(); });
    if (!done())
        loop.exec();
    fnSettle = nullptr;
    return !outcome.bCancelled && outcome.nFailed == 0 ? 0 : 1;
}

} // namespace folioquest
