// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Makes the saved list's purchase plan off the interface thread: the stores' terms asked of the service
// when they are to be refreshed, then the plan solved from the price memory. A new request cancels the
// one before, whose plan is never handed over; each plan is handed to the interface thread queued.
#include "service/ServiceSettings.h"
#include "service/TermPlan.h"

#include <QObject>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace folioquest {
class CPriceMemory;
}

class CPlanWorker : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        std::vector<std::string> arrRows; // the saved list
        folioquest::ServiceSettings settings; // the service and the price rules
        bool bRefreshTerms = false; // ask the service for the store terms first
    };

    // memory: where the looks, the left-out books and the terms are; it outlives the worker.
    explicit CPlanWorker(folioquest::CPriceMemory& memory, QObject* pParent = nullptr);
    ~CPlanWorker() override;

    // Starts making a plan; the one under way is cancelled and its plan dropped.
    void Start(Request request);
    // Cancels the plan under way and waits for every thread; nothing is handed over after this.
    void CancelAndWait();
    bool IsBusy() const;

signals:
    // On the interface thread, for the latest request only.
    void planned(std::shared_ptr<const folioquest::TermPlan> pPlan);

private:
    struct Run;
    void Retire();

    folioquest::CPriceMemory& m_memory;
    std::shared_ptr<Run> m_pRun;
    // Cancelled runs that may still be solving; joined once done, and at the end.
    std::vector<std::pair<std::shared_ptr<Run>, std::jthread>> m_arrThreads;
};
