// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Checks the prices of every saved book: each book's details fetched and read as an opened book's are, a
// few books at a time on threads of its own (never more than kMaxConcurrent against the service), each
// successful look recorded in the price memory and weighed for a notification. A failed fetch records
// nothing. Works with or without a window; progress, notifications and the outcome are handed over on
// the interface thread, and ending cancels and waits.
#include "service/FileDownload.h"
#include "service/PriceAlert.h"
#include "service/ServiceSettings.h"

#include <QObject>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace folioquest {
class CPriceMemory;
}

class CPriceChecker : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaxConcurrent = 4;
    // How often the interface thread takes up the books fetched meanwhile.
    static constexpr std::chrono::milliseconds kProgressPoll { 50 };
    // Seconds since 1970 (UTC); called on the checking threads.
    using Clock = std::function<std::int64_t()>;

    // What the check found of one saved book.
    struct Book
    {
        std::string strRow; // as saved
        std::string strIsbn;
        bool bChecked = false; // its details were read and recorded
        std::string strLine; // the price line after the look (with its target), or why it was not checked
        folioquest::PriceAlert alert = folioquest::PriceAlert::None;
        std::optional<folioquest::Price> price; // the lowest counted price now
        std::optional<folioquest::Price> target;
        std::string strWhere; // the store and condition of that price: "used at Shop B"
    };

    struct Outcome
    {
        std::vector<Book> books; // in the order of the list; books never reached (cancelled) left out
        int nTotal = 0;
        int nChecked = 0;
        int nFailed = 0;
        bool bCancelled = false;
    };

    struct Settings
    {
        folioquest::ServiceSettings service;
        // Where looks are recorded; null: nothing is recorded and nothing is told.
        folioquest::CPriceMemory* pMemory = nullptr;
        Clock clock;
        // Books worth telling about are marked as told in the memory and handed to fnAlert.
        bool bAlerts = true;
        int nConcurrent = kMaxConcurrent;
        folioquest::DownloadLimits limits;
    };

    // The settings of a check with the system's clock and the service settings' notification switch.
    static Settings SettingsFor(
        const folioquest::ServiceSettings& service, folioquest::CPriceMemory* pMemory);

    explicit CPriceChecker(Settings settings, QObject* pParent = nullptr);
    ~CPriceChecker() override;

    // Starts checking the books of the saved rows; false while a check is under way.
    bool Start(std::vector<std::string> arrRows);
    bool IsRunning() const { return m_bRunning; }
    // Stops fetching; the books checked so far are still handed over as the outcome.
    void Cancel();
    // Stops and waits for the threads; nothing is handed over after this.
    void CancelAndWait();

    void SetServiceSettings(folioquest::ServiceSettings service) { m_settings.service = std::move(service); }
    void SetAlerts(bool bAlerts) { m_settings.bAlerts = bAlerts; }

    // "Checked 26 of 27 books; 1 could not be checked", "Stopped after 5 of 27 books".
    static std::string SummaryLine(const Outcome& outcome);
    // One line for the command line: "9780000000002 Title: Lowest seen: ...".
    static std::string BookLine(const Book& book);

signals:
    // Emitted on a checking thread when it has ended; delivered queued.
    void handedOver();
    // On the interface thread; progress at most every kProgressPoll.
    void progressed(int nDone, int nTotal);
    void alerted(const CPriceChecker::Book& book);
    void finished(const CPriceChecker::Outcome& outcome);

private:
    struct Run;
    // Fetches and reads one book's details into the run; false when the check was cancelled first.
    static bool FetchOne(const Settings& settings, folioquest::CDocumentSession& session,
        folioquest::DownloadCancel& cancel, Run& run, std::size_t nIndex);
    // Once every book is fetched: the looks recorded in one go, each weighed for a notification, and the
    // price lines made.
    static void Settle(const Settings& settings, Run& run);
    // From a checking thread: a book fetched (or failed), or the thread ended.
    void HandOver(bool bFetched);
    void TakeHandOvers();
    void JoinWorkers();

    Settings m_settings;
    bool m_bRunning = false;
    std::shared_ptr<Run> m_pRun;

    QTimer m_progressPoll;
    std::mutex m_mutex;
    // From the checking threads: true for a book fetched (or failed), false for a thread that has ended.
    std::deque<bool> m_arrDone;
    // Asked to stop by Cancel; declared last, so that they end before anything they use goes.
    std::vector<std::jthread> m_arrWorkers;
};
