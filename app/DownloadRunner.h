#pragma once
// Runs the window's downloads on a worker thread, one at a time, and hands each finished one back to
// the interface thread. A new download cancels the running one, which then hands nothing back; the
// destructor cancels and waits, so no worker outlives its owner.
#include "service/BookDetailsReader.h"
#include "service/FileDownload.h"
#include "service/SearchResultsReader.h"

#include <QObject>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

class CDownloadRunner : public QObject
{
    Q_OBJECT

public:
    // What is downloaded. The worker reads a search or details document once it has arrived; a cover's
    // old file is removed before its download begins, so a failure leaves none behind.
    enum class Kind { SearchResults, BookDetails, Cover };

    struct Request
    {
        std::string strAddress;
        std::string strTargetFile;
        Kind kind = Kind::SearchResults;
        // Called on the worker once the file has arrived whole; for what may happen off the interface
        // thread (a picture control's load).
        std::function<void(const std::string& strFile)> fnArrived;
        // Called on the worker with a details document once it has been read, before it is handed
        // over; for work that belongs off the interface thread (remembering the prices seen).
        std::function<void(const folioquest::BookDetails& details)> fnDetailsRead = {};
    };

    struct Finished
    {
        Kind kind = Kind::SearchResults;
        folioquest::DownloadStatus status = folioquest::DownloadStatus::Failed;
        std::optional<folioquest::SearchResults> search;
        std::optional<folioquest::BookDetails> details;
    };

    // Both are called on the interface thread, and only for the latest download.
    std::function<void(int nPosition)> m_onProgress;
    std::function<void(const Finished&)> m_onFinished;

    explicit CDownloadRunner(QObject* pParent = nullptr);
    ~CDownloadRunner() override;

    void Start(Request request);
    // Stops the running download (it hands nothing back) and waits for every worker to end.
    void CancelAndWait();
    // A download was started and has not been handed back or cancelled yet.
    bool IsRunning() const { return m_bRunning; }

    // Limits of the transfers started from now on.
    void SetLimits(const folioquest::DownloadLimits& limits) { m_limits = limits; }

signals:
    // Emitted on a worker thread when it has put something into m_arrHandOvers; delivered queued.
    void handedOver();

private:
    struct Job;
    // A progress position or a finished download, from a worker to the interface thread.
    struct HandOver
    {
        unsigned nGeneration = 0;
        int nPosition = 0;
        std::optional<Finished> finished;
    };

    void Run(std::thread predecessor, std::shared_ptr<Job> pJob);
    void HandOverFromWorker(HandOver handOver);
    void TakeHandOvers();
    void Deliver(unsigned nGeneration, Finished finished);
    void DeliverProgress(unsigned nGeneration, int nPosition);

    // Values cross to the interface thread here, under a lock of the standard library, so that thread
    // checkers see the hand-over (Qt's own event queue lock is invisible to them).
    std::mutex m_handOverMutex;
    std::deque<HandOver> m_arrHandOvers;
    std::thread m_worker;
    std::shared_ptr<Job> m_pJob;
    unsigned m_nGeneration = 0;
    bool m_bRunning = false;
    folioquest::DownloadLimits m_limits;
};
