// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/editions/ServiceWorker.h"

using namespace folioquest;

// Passes jobs to one thread and their results back. Start puts a task in the single slot m_pNext,
// WorkerLoop takes it and runs it, and the closure it returns waits in m_result until the queued
// handedOver signal brings TakeResult to apply it. m_mutex guards what both threads share, and a
// generation number, raised by Start and Cancel, tells a current result from an outdated one.
struct CServiceWorker::Task
{
    unsigned nGeneration = 0;
    Job job;
    DownloadCancel cancel;
    DownloadLimits limits;
};

CServiceWorker::CServiceWorker(QObject* pParent)
    : QObject(pParent)
{
    connect(this, &CServiceWorker::handedOver, this, &CServiceWorker::TakeResult, Qt::QueuedConnection);
    m_worker = std::jthread([this](const std::stop_token& stop) { WorkerLoop(stop); });
}

CServiceWorker::~CServiceWorker()
{
    CancelAndWait();
}

void CServiceWorker::Start(Job job)
{
    std::lock_guard lock(m_mutex);
    if (m_bStopped)
        return;
    if (m_pRunning)
        m_pRunning->cancel.Cancel();
    auto pTask = std::make_shared<Task>();
    pTask->nGeneration = ++m_nGeneration;
    pTask->job = std::move(job);
    pTask->limits = m_limits;
    // A waiting task is overwritten: if A runs while B and then C are started, B never runs.
    m_pNext = std::move(pTask);
    m_result = {};
    m_wake.notify_all();
}

void CServiceWorker::Cancel()
{
    std::lock_guard lock(m_mutex);
    ++m_nGeneration;
    m_pNext.reset();
    m_result = {};
    if (m_pRunning)
        m_pRunning->cancel.Cancel();
}

void CServiceWorker::CancelAndWait()
{
    {
        // The lock ends with this block because Cancel takes the same mutex, which is not
        // recursive.
        std::lock_guard lock(m_mutex);
        m_bStopped = true;
    }
    Cancel();
    m_worker.request_stop();
    if (m_worker.joinable())
        m_worker.join();
}

void CServiceWorker::SetLimits(const DownloadLimits& limits)
{
    std::lock_guard lock(m_mutex);
    m_limits = limits;
}

void CServiceWorker::WorkerLoop(const std::stop_token& stop)
{
    CDocumentSession session;
    while (true) {
        std::shared_ptr<Task> pTask;
        {
            std::unique_lock lock(m_mutex);
            if (!m_wake.wait(lock, stop, [this] { return m_pNext != nullptr; }))
                return;
            pTask = std::exchange(m_pNext, nullptr);
            m_pRunning = pTask;
        }
        const Fetch fetch = [&session, &pTask](const std::string& strAddress, std::string& strBody) {
            return !pTask->cancel.IsCancelled()
                && session.Fetch(strAddress, strBody, pTask->cancel, pTask->limits)
                == DownloadStatus::Succeeded;
        };
        // Runs without the lock, so Start and Cancel can reach the task meanwhile.
        Apply apply = pTask->job(fetch);
        bool bHandOver = false;
        {
            std::lock_guard lock(m_mutex);
            m_pRunning.reset();
            if (apply && pTask->nGeneration == m_nGeneration && !pTask->cancel.IsCancelled()) {
                m_result = std::move(apply);
                m_nResultGeneration = pTask->nGeneration;
                bHandOver = true;
            }
        }
        // The result's closure may hold what the job read: it goes here, on the worker, when unused.
        apply = {};
        if (bHandOver)
            emit handedOver();
    }
}

void CServiceWorker::TakeResult()
{
    Apply apply;
    {
        std::lock_guard lock(m_mutex);
        // The signal may arrive late: if result 3 waits and Start has raised the generation to 4,
        // nothing is applied.
        if (m_nResultGeneration != m_nGeneration || m_bStopped)
            return;
        apply = std::exchange(m_result, {});
    }
    // Called after the lock is released, since the closure may itself call Start, which locks.
    if (apply)
        apply();
}
