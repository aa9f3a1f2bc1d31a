/*
 * Chains worker threads so that one transfer runs at a time, and passes their progress and results
 * through a locked queue to the thread that owns the runner. Start gives each job a new generation
 * number, which travels with everything its worker queues. TakeHandOvers empties the queue there,
 * and an entry whose generation is no longer the current one is dropped: once job 2 has started, a
 * result of job 1 goes nowhere.
 */
#include "DownloadRunner.h"

#include <cstdio>

using folioquest::DownloadStatus;

// Shared by the runner and the worker, so a replaced job stays alive until its worker has ended.
struct CDownloadRunner::Job
{
    unsigned nGeneration = 0;
    Request request;
    folioquest::DownloadLimits limits;
    folioquest::DownloadCancel cancel;
};

CDownloadRunner::CDownloadRunner(QObject* pParent)
    : QObject(pParent)
{
    connect(this, &CDownloadRunner::handedOver, this, &CDownloadRunner::TakeHandOvers, Qt::QueuedConnection);
}

CDownloadRunner::~CDownloadRunner()
{
    CancelAndWait();
}

void CDownloadRunner::Start(Request request)
{
    // Only asks the old worker to stop; waiting for it here would block the interface thread.
    if (m_pJob)
        m_pJob->cancel.Cancel();
    auto pJob = std::make_shared<Job>();
    pJob->nGeneration = ++m_nGeneration;
    pJob->request = std::move(request);
    pJob->limits = m_limits;
    m_pJob = pJob;
    m_bRunning = true;
    // The new worker first waits for the one it replaces: both may write the same file.
    m_worker = std::thread(&CDownloadRunner::Run, this, std::move(m_worker), std::move(pJob));
}

void CDownloadRunner::CancelAndWait()
{
    if (m_pJob)
        m_pJob->cancel.Cancel();
    // Nothing still queued for the interface thread is handed over any more.
    ++m_nGeneration;
    m_bRunning = false;
    // Joining the newest worker is enough: each one joins its predecessor before doing anything
    // else.
    if (m_worker.joinable())
        m_worker.join();
    m_pJob.reset();
}

void CDownloadRunner::Run(std::thread predecessor, std::shared_ptr<Job> pJob)
{
    if (predecessor.joinable())
        predecessor.join();
    const Request& request = pJob->request;
    if (request.kind == Kind::Cover)
        std::remove(request.strTargetFile.c_str());

    // Starts at -1 so that position 0 is reported too. Positions 0, 0, 1 queue two hand-overs.
    int nLastPosition = -1;
    const auto onProgress = [&](std::uint64_t nNow, std::uint64_t nTotal) {
        const int nPosition = folioquest::ProgressPosition(nNow, nTotal);
        if (nPosition == nLastPosition)
            return;
        nLastPosition = nPosition;
        HandOverFromWorker(HandOver { pJob->nGeneration, nPosition, std::nullopt });
    };
    Finished finished;
    finished.kind = request.kind;
    finished.status = folioquest::DownloadToFile(
        request.strAddress, request.strTargetFile, onProgress, pJob->cancel, pJob->limits);
    if (finished.status == DownloadStatus::Cancelled)
        return;
    // The transfer creates its file before the server answers: a cover that failed leaves an empty or
    // partial picture there.
    if (finished.status == DownloadStatus::Failed && request.kind == Kind::Cover)
        std::remove(request.strTargetFile.c_str());
    // The document is read here, off the interface thread; the window only applies what was read.
    if (finished.status == DownloadStatus::Succeeded) {
        // Runs before the result is queued, so what it loads is in place when m_onFinished is
        // called.
        if (request.fnArrived)
            request.fnArrived(request.strTargetFile);
        if (request.kind == Kind::SearchResults)
            finished.search = folioquest::ReadSearchResultsFile(request.strTargetFile);
        else if (request.kind == Kind::BookDetails) {
            finished.details = folioquest::ReadBookDetailsFile(request.strTargetFile);
            if (request.fnDetailsRead)
                request.fnDetailsRead(*finished.details);
        }
    }
    HandOverFromWorker(HandOver { pJob->nGeneration, 0, std::move(finished) });
}

void CDownloadRunner::HandOverFromWorker(HandOver handOver)
{
    {
        const std::lock_guard lock(m_handOverMutex);
        m_arrHandOvers.push_back(std::move(handOver));
    }
    emit handedOver();
}

void CDownloadRunner::TakeHandOvers()
{
    std::deque<HandOver> arrTaken;
    {
        const std::lock_guard lock(m_handOverMutex);
        // Emptied in one go, so the callbacks run without the lock; a later signal may find
        // nothing left.
        arrTaken.swap(m_arrHandOvers);
    }
    for (HandOver& handOver : arrTaken) {
        if (handOver.finished)
            Deliver(handOver.nGeneration, std::move(*handOver.finished));
        else
            DeliverProgress(handOver.nGeneration, handOver.nPosition);
    }
}

void CDownloadRunner::DeliverProgress(unsigned nGeneration, int nPosition)
{
    if (nGeneration == m_nGeneration && m_bRunning && m_onProgress)
        m_onProgress(nPosition);
}

void CDownloadRunner::Deliver(unsigned nGeneration, Finished finished)
{
    if (nGeneration != m_nGeneration || !m_bRunning)
        return;
    // Cleared before the callback, which may call Start: clearing it afterwards would mark the new
    // download as not running.
    m_bRunning = false;
    if (m_onFinished)
        m_onFinished(finished);
}
