// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/plan/PlanWorker.h"

#include "service/PriceMemory.h"

#include <QMetaObject>
#include <QPointer>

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
    Retire();
    auto pRun = std::make_shared<Run>();
    m_pRun = pRun;
    std::jthread thread([this, pRun, request = std::move(request)](const std::stop_token&) {
        if (request.bRefreshTerms) {
            CDocumentSession session;
            RefreshStoreTerms(session, request.settings, m_memory, pRun->cancel);
        }
        std::shared_ptr<const TermPlan> pPlan;
        if (!pRun->bCancelled)
            pPlan = std::make_shared<const TermPlan>(
                TermPlanFromMemory(request.arrRows, m_memory, request.settings.priceRules));
        if (pPlan && !pRun->bCancelled)
            QMetaObject::invokeMethod(
                this,
                [this, pRun, pPlan] {
                    // A later request took its place meanwhile: its plan comes instead.
                    if (pRun == m_pRun && !pRun->bCancelled)
                        emit planned(pPlan);
                },
                Qt::QueuedConnection);
        pRun->bDone = true;
    });
    m_arrThreads.emplace_back(pRun, std::move(thread));
}

void CPlanWorker::Retire()
{
    if (m_pRun) {
        m_pRun->bCancelled = true;
        m_pRun->cancel.Cancel();
    }
    // Threads that are done are joined at once; a solve still under way ends on its own.
    std::erase_if(m_arrThreads, [](const auto& entry) { return entry.first->bDone.load(); });
}

void CPlanWorker::CancelAndWait()
{
    Retire();
    m_arrThreads.clear();
    m_pRun.reset();
}
