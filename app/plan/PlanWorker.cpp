// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/plan/PlanWorker.h"

#include "service/BookRow.h"
#include "service/PriceMemory.h"

#include <QMetaObject>

using namespace folioquest;

struct CPlanWorker::Run
{
    DownloadCancel cancel;
    std::atomic<bool> bCancelled { false };
    std::atomic<bool> bDone { false };
};

CPlanWorker::CPlanWorker(CPriceMemory& memory, QObject* pParent)
    : QObject(pParent)
    , m_memory(memory)
    , m_thread([this](const std::stop_token& stop) { Loop(stop); })
{
}

CPlanWorker::~CPlanWorker()
{
    CancelAndWait();
}

bool CPlanWorker::IsBusy() const
{
    return m_pRun && !m_pRun->bDone;
}

void CPlanWorker::Start(Request request)
{
    if (!m_thread.joinable())
        return;
    if (m_pRun) {
        m_pRun->bCancelled = true;
        m_pRun->cancel.Cancel();
    }
    m_pRun = std::make_shared<Run>();
    {
        const std::lock_guard lock(m_mutex);
        // A request still waiting is replaced: only the latest counts, with the refresh it asked for.
        if (m_next) {
            m_next->second->bDone = true;
            request.bRefreshTerms = request.bRefreshTerms || m_next->first.bRefreshTerms;
        }
        m_next.emplace(std::move(request), m_pRun);
    }
    m_wake.notify_one();
}

void CPlanWorker::Loop(const std::stop_token& stop)
{
    for (;;) {
        std::optional<std::pair<Request, std::shared_ptr<Run>>> job;
        {
            std::unique_lock lock(m_mutex);
            if (!m_wake.wait(lock, stop, [this] { return m_next.has_value(); }))
                return;
            job = std::exchange(m_next, std::nullopt);
        }
        Make(job->first, job->second);
        job->second->bDone = true;
    }
}

void CPlanWorker::Make(const Request& request, const std::shared_ptr<Run>& pRun)
{
    // A refresh cut short by a later request is still owed: that request makes it.
    if (request.bRefreshTerms || m_bTermsOwed) {
        m_bTermsOwed = true;
        if (RefreshStoreTerms(m_session, request.settings, m_memory, pRun->cancel))
            m_terms.reset();
        if (!pRun->bCancelled)
            m_bTermsOwed = false;
    }
    if (pRun->bCancelled)
        return;
    if (!m_terms)
        m_terms = m_memory.StoreTerms();
    const std::vector<std::string> isbns = ExtractIsbns(request.arrRows);
    auto pPlan = std::make_shared<const TermPlan>(MakeTermPlan(request.arrRows, m_memory.LooksOf(isbns),
        request.arrLeftOut, *m_terms, request.settings.priceRules, m_memory.Targets(isbns)));
    if (pRun->bCancelled)
        return;
    {
        // Handed over under the lock: the interface thread takes it from there, not from the queued call.
        const std::lock_guard lock(m_mutex);
        m_made.emplace(pRun, std::move(pPlan));
    }
    QMetaObject::invokeMethod(this, &CPlanWorker::HandOver, Qt::QueuedConnection);
}

void CPlanWorker::HandOver()
{
    std::optional<std::pair<std::shared_ptr<Run>, std::shared_ptr<const TermPlan>>> made;
    {
        const std::lock_guard lock(m_mutex);
        made = std::exchange(m_made, std::nullopt);
    }
    // A later request took its place meanwhile: its plan comes instead.
    if (made && made->first == m_pRun && !made->first->bCancelled)
        emit planned(made->second);
}

void CPlanWorker::CancelAndWait()
{
    if (m_pRun) {
        m_pRun->bCancelled = true;
        m_pRun->cancel.Cancel();
    }
    if (m_thread.joinable()) {
        m_thread.request_stop();
        m_thread.join();
    }
    m_pRun.reset();
}
