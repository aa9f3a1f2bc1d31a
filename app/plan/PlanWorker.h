// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Makes the saved list's purchase plan off the interface thread, on a thread of its own that waits for
// the next request: the stores' terms asked of the service when they are to be refreshed, then the plan
// solved from the latest looks in the price memory. A new request cancels the one before, whose plan is
// never handed over; each plan is handed to the interface thread queued.
#include "service/ServiceSettings.h"
#include "service/TermPlan.h"

#include <QObject>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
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
        std::vector<bool> arrLeftOut; // per row: left out of the plan by the student
        folioquest::ServiceSettings settings; // the service and the price rules
        bool bRefreshTerms = false; // ask the service for the store terms first
    };

    // memory: where the looks and the terms are; it outlives the worker.
    explicit CPlanWorker(folioquest::CPriceMemory& memory, QObject* pParent = nullptr);
    ~CPlanWorker() override;

    // Starts making a plan; the one under way is cancelled and its plan dropped.
    void Start(Request request);
    // Cancels the plan under way and ends the thread; nothing is handed over after this.
    void CancelAndWait();
    bool IsBusy() const;

signals:
    // On the interface thread, for the latest request only.
    void planned(std::shared_ptr<const folioquest::TermPlan> pPlan);

private:
    struct Run;
    void Loop(const std::stop_token& stop);
    void Make(const Request& request, const std::shared_ptr<Run>& pRun);
    // On the interface thread: the plan made last, if its request is still the latest.
    void HandOver();

    folioquest::CPriceMemory& m_memory;
    std::shared_ptr<Run> m_pRun; // the latest request's; interface thread only
    std::mutex m_mutex;
    std::condition_variable_any m_wake;
    std::optional<std::pair<Request, std::shared_ptr<Run>>> m_next;
    // The plan made last with its request's run, until the interface thread takes it.
    std::optional<std::pair<std::shared_ptr<Run>, std::shared_ptr<const folioquest::TermPlan>>> m_made;
    // The worker's own: the terms as last read from the memory (read again after a refresh).
    std::optional<std::vector<folioquest::StoreShipping>> m_terms;
    // The worker's own: a refresh of the terms was asked for and has not run to its end.
    bool m_bTermsOwed = false;
    folioquest::CDocumentSession m_session;
    std::jthread m_thread;
};
