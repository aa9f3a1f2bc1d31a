// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs the window's downloads one at a time on a worker thread that lives as long as the runner, and
// hands each finished one back to the interface thread. A new download cancels the running one, which
// then hands nothing back; a details download goes straight on to the cover it names; closing cancels
// and waits, so the worker never outlives its owner.
#include "service/BookDetailsReader.h"
#include "service/FileDownload.h"
#include "service/SearchResultsReader.h"

#include <QObject>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

class CDownloadRunner : public QObject
{
    Q_OBJECT

public:
    // What is downloaded. The worker reads a search or details document once it has arrived; a cover's
    // old file is removed before its download begins, so a failure leaves none behind.
    enum class Kind { SearchResults, BookDetails, Cover };

    // Called on the worker once a file has arrived whole, for what may happen off the interface thread
    // (a picture control's load); only while its download is still the current one and still wanted
    // (see WithdrawArrival), and never once Start or CancelAndWait has replaced it.
    using Arrived = std::function<void(const std::string& strFile)>;

    struct Request
    {
        std::string strAddress;
        std::string strTargetFile;
        Kind kind = Kind::SearchResults;
        Arrived fnArrived;
        // Details only: where the book's cover goes. The worker fetches the cover as soon as the
        // details have named it; the owner takes that download over (TakeOverCover).
        std::string strCoverFile;
        Arrived fnCoverArrived;
        // Called on the worker with a details document once it has been read and handed over, after
        // its cover (also when the download was replaced meanwhile); for work that belongs off the
        // interface thread (remembering the prices seen).
        std::function<void(const folioquest::BookDetails& details)> fnDetailsRead = {};
    };

    struct Finished
    {
        Kind kind = Kind::SearchResults;
        folioquest::DownloadStatus status = folioquest::DownloadStatus::Failed;
        std::optional<folioquest::SearchResults> search;
        std::optional<folioquest::BookDetails> details;
        // Details: the cover address the worker has gone on to fetch, if it has.
        std::optional<std::string> coverFollows;
    };

    explicit CDownloadRunner(QObject* pParent = nullptr);
    ~CDownloadRunner() override;

    // Replaces the running download by this one.
    void Start(Request request);
    // Called from finished of details that announce a cover (coverFollows): the cover the worker is
    // fetching becomes the running download, handed back when it ends. Left untaken by the end of
    // finished, that cover is cancelled.
    void TakeOverCover();
    // The running download's file is loaded nowhere any more and no cover follows it; a load under way
    // has ended when this returns. The download itself still ends and is handed back.
    void WithdrawArrival();
    // Stops the running download (it hands nothing back) and waits for the worker to end.
    void CancelAndWait();
    // A download was started and has not been handed back or cancelled yet.
    bool IsRunning() const { return m_bRunning; }

    // Limits of the transfers started from now on.
    void SetLimits(const folioquest::DownloadLimits& limits) { m_limits = limits; }

signals:
    // Emitted on the worker when it has put something into m_arrHandOvers; delivered queued.
    void handedOver();
    // Both are emitted on the interface thread, and only for the latest download.
    void progressed(int nPosition);
    void finished(const CDownloadRunner::Finished& download);

private:
    struct Job;
    // A progress position or a finished download, from the worker to the interface thread.
    struct HandOver
    {
        unsigned nGeneration = 0;
        int nPosition = 0;
        std::optional<Finished> finished;
    };

    void WorkerLoop(const std::stop_token& stop);
    void Run(Job& job);
    std::optional<Finished> Transfer(Job& job, const std::string& strAddress, const std::string& strFile,
        Kind kind, const Arrived& fnArrived);
    void Retire(Job& job);
    void HandOverFromWorker(HandOver handOver);
    void TakeHandOvers();
    void Deliver(unsigned nGeneration, Finished finished);
    void DeliverProgress(unsigned nGeneration, int nPosition);

    // Values cross to the interface thread here, under a lock of the standard library, so that thread
    // checkers see the hand-over (Qt's own event queue lock is invisible to them).
    std::mutex m_handOverMutex;
    std::deque<HandOver> m_arrHandOvers;

    // The worker waits here for its next job, or until it is asked to stop.
    std::mutex m_queueMutex;
    std::condition_variable_any m_queueWake;
    std::shared_ptr<Job> m_pNext;
    std::jthread m_worker;

    // Held by the worker from its check that a job is still wanted to the end of that job's load, and
    // by the interface thread while it withdraws or cancels a job: no load begins after either.
    std::mutex m_arrivalMutex;

    // Interface thread only.
    std::shared_ptr<Job> m_pJob;
    unsigned m_nGeneration = 0;
    bool m_bRunning = false;
    // The details just handed over announced a cover, which is neither taken over nor cancelled yet.
    bool m_bCoverOffered = false;
    folioquest::DownloadLimits m_limits;
};
