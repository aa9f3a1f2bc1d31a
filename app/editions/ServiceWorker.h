// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs small requests to the book service beside the window's own downloads, one job at a time on a
// thread the worker owns: a job fetches and reads on that thread and returns what the interface thread
// is to apply. A new job cancels the one running, whose result is applied nowhere; ending cancels and
// waits, so no job outlives its owner.
#include "service/FileDownload.h"

#include <QObject>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

class CServiceWorker : public QObject
{
    Q_OBJECT

public:
    // What the interface thread does with a job's result.
    using Apply = std::function<void()>;
    // Fetches with fnFetch (address in, body out; false for any failure or a cancel) and returns what is
    // applied; an empty one applies nothing.
    using Fetch = std::function<bool(const std::string& strAddress, std::string& strBody)>;
    using Job = std::function<Apply(const Fetch& fnFetch)>;

    explicit CServiceWorker(QObject* pParent = nullptr);
    ~CServiceWorker() override;

    // Replaces the running job (if any) by job.
    void Start(Job job);
    // The running job's result is applied nowhere, and its transfer stops.
    void Cancel();
    // Cancels and waits for the thread to end; nothing is applied after this.
    void CancelAndWait();
    // Limits of the transfers started from now on.
    void SetLimits(const folioquest::DownloadLimits& limits);

signals:
    // Emitted on the worker when a result waits; delivered queued.
    void handedOver();

private:
    struct Task;
    void WorkerLoop(const std::stop_token& stop);
    void TakeResult();

    std::mutex m_mutex;
    std::condition_variable_any m_wake;
    std::shared_ptr<Task> m_pNext;
    std::shared_ptr<Task> m_pRunning;
    // The latest job started; only its result is applied.
    unsigned m_nGeneration = 0;
    unsigned m_nResultGeneration = 0;
    Apply m_result;
    folioquest::DownloadLimits m_limits;
    bool m_bStopped = false;
    // Declared last: it ends before anything it uses goes.
    std::jthread m_worker;
};
