// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Check prices now" for a window: the price checker, a progress dialog beside the window ("Checking 4 of
// 27", Cancel) that leaves the window free to use and shows once the check takes a while, and a desktop
// notification for each book whose price became worth telling about, whose default action opens that book.
#include "app/platform/DesktopNotifier.h"
#include "app/prices/PriceChecker.h"

#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

class QWidget;

class CPriceWatch : public QObject
{
    Q_OBJECT

public:
    using Done = std::function<void(const CPriceChecker::Outcome&)>;
    using Open = std::function<void(const std::string& strIsbn)>;

    // pWindow: the window the progress dialog belongs to (none: no dialog).
    CPriceWatch(CPriceChecker::Settings settings, QWidget* pWindow, Open fnOpen,
        QDBusConnection bus = QDBusConnection::sessionBus(), QObject* pParent = nullptr);

    // Checks the saved rows; bShowProgress shows the dialog. False while a check is under way.
    bool Check(std::vector<std::string> arrRows, bool bShowProgress, Done fnDone);
    void CancelAndWait();

    CPriceChecker& Checker() { return m_checker; }
    CDesktopNotifier& Notifier() { return m_notifier; }
    // The dialog while it is shown, else null.
    QProgressDialog* ProgressDialog() const { return m_pProgress; }
    // How long a check runs before the dialog shows; zero shows it at once.
    static constexpr std::chrono::milliseconds kProgressDelay { 400 };
    void SetProgressDelay(std::chrono::milliseconds delay) { m_progressDelay = delay; }

    // What a check that has a reader (the command line) says: the line of each book reached, then the
    // summary, each ending in a newline.
    static std::string ReportText(const CPriceChecker::Outcome& outcome);

    // What a notification about a book says: its summary and its body.
    static std::pair<QString, QString> AlertText(const CPriceChecker::Book& book);

private:
    void OpenProgress();
    void ShowProgress();
    void CloseProgress();

    CPriceChecker m_checker;
    CDesktopNotifier m_notifier;
    QPointer<QWidget> m_pWindow;
    QPointer<QProgressDialog> m_pProgress;
    QTimer m_progressTimer;
    std::chrono::milliseconds m_progressDelay = kProgressDelay;
    int m_nDone = 0;
    int m_nTotal = 0;
    Open m_fnOpen;
    Done m_fnDone;
};
