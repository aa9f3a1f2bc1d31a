// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/requests/DownloadRunner.h"

#include <cstdio>

using folioquest::DownloadStatus;

struct CDownloadRunner::Job
{
    unsigned nGeneration = 0;
    Request request;
    folioquest::DownloadLimits limits;
    folioquest::DownloadCancel cancel;
    // Under m_arrivalMutex: nothing is loaded and no cover follows any more.
    bool bWithdrawn = false;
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
    m_bCoverOffered = false;
    auto pJob = std::make_shared<Job>();
    pJob->nGeneration = ++m_nGeneration;
    pJob->request = std::move(request);
    pJob->limits = m_limits;
    {
        const std::lock_guard lock(m_queueMutex);
        if (m_pJob)
            Retire(*m_pJob);
        // A job still waiting is dropped unstarted; a running one ends first (both may write one file).
        m_pNext = pJob;
        if (!m_worker.joinable())
            m_worker = std::jthread([this](std::stop_token stop) { WorkerLoop(stop); });
    }
    m_queueWake.notify_one();
    m_pJob = std::move(pJob);
    m_bRunning = true;
}

void CDownloadRunner::TakeOverCover()
{
    if (!m_bCoverOffered)
        return;
    // The worker goes on with the cover as part of the current job.
    m_bCoverOffered = false;
    m_bRunning = true;
}

void CDownloadRunner::WithdrawArrival()
{
    if (!m_pJob)
        return;
    const std::lock_guard lock(m_arrivalMutex);
    m_pJob->bWithdrawn = true;
}

void CDownloadRunner::CancelAndWait()
{
    m_bCoverOffered = false;
    {
        const std::lock_guard lock(m_queueMutex);
        if (m_pJob)
            Retire(*m_pJob);
        m_pNext.reset();
    }
    // The stop wakes the worker's wait.
    m_worker.request_stop();
    // Nothing still queued for the interface thread is handed over any more.
    ++m_nGeneration;
    m_bRunning = false;
    if (m_worker.joinable())
        m_worker.join();
    m_pJob.reset();
}

void CDownloadRunner::Retire(Job& job)
{
    const std::lock_guard lock(m_arrivalMutex);
    job.bWithdrawn = true;
    job.cancel.Cancel();
}

void CDownloadRunner::WorkerLoop(const std::stop_token& stop)
{
    for (;;) {
        std::shared_ptr<Job> pJob;
        {
            std::unique_lock lock(m_queueMutex);
            m_queueWake.wait(lock, stop, [this] { return m_pNext != nullptr; });
            if (stop.stop_requested())
                return;
            pJob = std::move(m_pNext);
        }
        Run(*pJob);
    }
}

void CDownloadRunner::Run(Job& job)
{
    const Request& request = job.request;
    std::optional<Finished> finished
        = Transfer(job, request.strAddress, request.strTargetFile, request.kind, request.fnArrived);
    if (!finished)
        return;
    // The cover is requested the moment its address is known, while the window shows the offers.
    const folioquest::BookDetails* pDetails = finished->details ? &*finished->details : nullptr;
    // What is done with the details off the interface thread waits until the book and its cover are
    // on the screen: nothing competes with them for the processor meanwhile.
    std::optional<folioquest::BookDetails> readLater;
    if (pDetails && request.fnDetailsRead)
        readLater = *pDetails;
    const auto readDetails = [&] {
        if (readLater)
            request.fnDetailsRead(*readLater);
    };
    std::string strCover;
    if (pDetails && pDetails->readable && !pDetails->messageRow && !request.strCoverFile.empty()) {
        const std::lock_guard lock(m_arrivalMutex);
        if (!job.bWithdrawn && !job.cancel.IsCancelled()) {
            strCover = pDetails->coverAddress.value_or(std::string());
            finished->coverFollows = strCover;
        }
    }
    const bool bCoverFollows = finished->coverFollows.has_value();
    HandOverFromWorker(HandOver { job.nGeneration, 0, std::move(finished) });
    if (!bCoverFollows) {
        readDetails();
        return;
    }
    std::optional<Finished> cover
        = Transfer(job, strCover, request.strCoverFile, Kind::Cover, request.fnCoverArrived);
    if (cover)
        HandOverFromWorker(HandOver { job.nGeneration, 0, std::move(cover) });
    readDetails();
}

std::optional<CDownloadRunner::Finished> CDownloadRunner::Transfer(
    Job& job, const std::string& strAddress, const std::string& strFile, Kind kind, const Arrived& fnArrived)
{
    if (kind == Kind::Cover)
        std::remove(strFile.c_str());

    int nLastPosition = -1;
    const auto onProgress = [&](std::uint64_t nNow, std::uint64_t nTotal) {
        const int nPosition = folioquest::ProgressPosition(nNow, nTotal);
        if (nPosition == nLastPosition)
            return;
        nLastPosition = nPosition;
        HandOverFromWorker(HandOver { job.nGeneration, nPosition, std::nullopt });
    };
    Finished finished;
    finished.kind = kind;
    finished.status = folioquest::DownloadToFile(strAddress, strFile, onProgress, job.cancel, job.limits);
    // A cancel that came after the transfer's last byte counts as much as one that stopped it.
    if (finished.status == DownloadStatus::Cancelled || job.cancel.IsCancelled())
        return std::nullopt;
    if (finished.status != DownloadStatus::Succeeded)
        return finished;
    if (fnArrived) {
        const std::lock_guard lock(m_arrivalMutex);
        if (job.cancel.IsCancelled())
            return std::nullopt;
        if (!job.bWithdrawn)
            fnArrived(strFile);
    }
    // The document is read here, off the interface thread; the window only applies what was read.
    if (kind == Kind::SearchResults)
        finished.search = folioquest::ReadSearchResultsFile(strFile);
    else if (kind == Kind::BookDetails)
        finished.details = folioquest::ReadBookDetailsFile(strFile);
    return finished;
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
    if (nGeneration == m_nGeneration && m_bRunning)
        emit progressed(nPosition);
}

void CDownloadRunner::Deliver(unsigned nGeneration, Finished finished)
{
    if (nGeneration != m_nGeneration || !m_bRunning)
        return;
    m_bRunning = false;
    m_bCoverOffered = finished.coverFollows.has_value();
    emit this->finished(finished);
    if (m_bCoverOffered && nGeneration == m_nGeneration) {
        // Nobody took the cover over: it stops, and its file is loaded nowhere.
        m_bCoverOffered = false;
        Retire(*m_pJob);
    }
}
