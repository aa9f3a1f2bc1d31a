// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Looks a booklist's ISBNs up in the book service on a thread of its own, one after another over one
// connection, while a progress dialog over the window (once the lookups take longer than a moment) shows
// how far it is and offers Cancel. What it found is handed to the window on the interface thread; closing
// cancels and waits.
#include "service/BooklistImport.h"
#include "service/ServiceSettings.h"

#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class QWidget;

class CBooklistImporter : public QObject
{
    Q_OBJECT

public:
    using Finished = std::function<void(const folioquest::BooklistImport&)>;

    // What an import hands the saved list: the rows found and not saved yet, the summary to tell, and
    // whether every ISBN could be looked up (nothing cancelled, nothing failed).
    struct Added
    {
        std::vector<std::string> rowsToAdd;
        std::string strSummary;
        bool bComplete = false;
    };
    static Added AddedOf(const folioquest::BooklistImport& import);

    // pWindow: the window the progress dialog shows over (none: no dialog).
    CBooklistImporter(folioquest::ServiceSettings settings, QWidget* pWindow, QObject* pParent = nullptr);
    ~CBooklistImporter() override;

    // The service the next lookups ask (a lookup under way keeps the one it started with).
    void SetSettings(folioquest::ServiceSettings settings) { m_settings = std::move(settings); }
    // Starts the lookups of entries not in savedBooks; fnFinished gets the outcome (also after Cancel).
    // False when an import is already under way.
    bool Start(std::vector<folioquest::BooklistEntry> entries, std::vector<std::string> savedBooks,
        Finished fnFinished);
    // Reads the ISBNs of a booklist's text and starts their lookups, as Start does; fnAdded gets what to
    // add and tell.
    bool Add(std::string_view text, std::vector<std::string> savedBooks,
        std::function<void(const Added&)> fnAdded);
    bool IsRunning() const { return m_bRunning; }
    // Stops the lookups; what was found so far is still handed over.
    void Cancel();
    // Stops and waits for the thread; nothing is handed over after this.
    void CancelAndWait();

    // The dialog while it is shown, else null.
    QProgressDialog* ProgressDialog() const { return m_pProgress; }
    // How long the lookups run before the dialog shows; zero shows it at once.
    static constexpr std::chrono::milliseconds kProgressDelay { 400 };
    // The least time between two moves of the bar.
    static constexpr std::chrono::milliseconds kProgressStep { 50 };
    void SetProgressDelay(std::chrono::milliseconds delay) { m_progressDelay = delay; }

signals:
    // On the interface thread: nDone of nTotal ISBNs looked up.
    void progressed(int nDone, int nTotal);
    // Emitted on the worker when it has put something into m_arrHandOvers; delivered queued.
    void handedOver();

private:
    // From the worker to the interface thread, under a lock of the standard library.
    struct HandOver
    {
        int nDone = 0;
        int nTotal = 0;
        std::optional<folioquest::BooklistImport> finished;
    };
    void Post(HandOver handOver);
    void TakeHandOvers();
    void ShowProgress();
    void ShowProgressAt(int nDone, int nTotal);
    void CloseProgress();

    folioquest::ServiceSettings m_settings;
    QPointer<QWidget> m_pWindow;
    QPointer<QProgressDialog> m_pProgress;
    Finished m_fnFinished;
    bool m_bRunning = false;
    bool m_bTaking = false;
    std::chrono::milliseconds m_progressDelay = kProgressDelay;
    QTimer m_progressTimer;
    // The latest progress, for a dialog shown late.
    int m_nDone = 0;
    int m_nTotal = 0;

    std::mutex m_mutex;
    std::deque<HandOver> m_arrHandOvers;
    // Asked to stop by Cancel; declared last, so that it ends before anything it uses goes.
    std::jthread m_worker;
};
