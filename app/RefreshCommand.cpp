// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "RefreshCommand.h"

#include "PriceWatch.h"
#include "SettingsLoader.h"
#include "SingleInstance.h"
#include "service/PriceMemory.h"
#include "service/SavedList.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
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

    // The student clicked a notification: the program opens the book, in the copy that runs by then or in a
    // new one.
    const QString strFolder = QDir::currentPath();
    const auto openBook = [strFolder](const std::string& strIsbn) {
        QProcess::startDetached(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--open-book"), QString::fromStdString(strIsbn) }, strFolder);
    };
    CPriceWatch watch(CPriceChecker::SettingsFor(settings, pMemory.get()), nullptr, openBook);
    QEventLoop loop;
    CPriceChecker::Outcome outcome;
    watch.Check(list.books, false, [&](const CPriceChecker::Outcome& finished) {
        outcome = finished;
        loop.quit();
    });
    loop.exec();

    for (const CPriceChecker::Book& book : outcome.books)
        out << CPriceChecker::BookLine(book) << '\n';
    out << CPriceChecker::SummaryLine(outcome) << '\n';
    out.flush();
    if (const std::optional<std::string> failure = pMemory ? pMemory->TakeFailure() : std::nullopt)
        err << "folioquest: " << *failure << '\n';
    err.flush();

    // The checks are done: a window started from now on runs on its own, while this process only waits for
    // what the student does with its notifications.
    instance.Release();
    if (watch.Notifier().Waiting() > 0) {
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(&watch.Notifier(), &CDesktopNotifier::settled, &loop, &QEventLoop::quit);
        deadline.start(patience);
        loop.exec();
    }
    return !outcome.bCancelled && outcome.nFailed == 0 ? 0 : 1;
}

} // namespace folioquest
