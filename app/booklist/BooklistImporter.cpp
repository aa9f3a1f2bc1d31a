// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/booklist/BooklistImporter.h"

#include "app/ui/ProgressDialog.h"
#include "service/Booklist.h"
#include "service/CancelOnStop.h"

#include <QProgressDialog>
#include <QWidget>

using namespace folioquest;

CBooklistImporter::CBooklistImporter(ServiceSettings settings, QWidget* pWindow, QObject* pParent)
    : QObject(pParent)
    , m_settings(std::move(settings))
    , m_pWindow(pWindow)
{
    connect(
        this, &CBooklistImporter::handedOver, this, &CBooklistImporter::TakeHandOvers, Qt::QueuedConnection);
    m_progressTimer.setSingleShot(true);
    connect(&m_progressTimer, &QTimer::timeout, this, &CBooklistImporter::ShowProgress);
}

CBooklistImporter::~CBooklistImporter()
{
    CancelAndWait();
}

CBooklistImporter::Added CBooklistImporter::AddedOf(const BooklistImport& import)
{
    return { import.rowsToAdd, BooklistSummary(import), !import.bCancelled && !import.bFailed };
}

bool CBooklistImporter::Add(
    std::string_view text, std::vector<std::string> savedBooks, std::function<void(const Added&)> fnAdded)
{
    if (m_bRunning)
        return false;
    return Start(ReadBooklist(text), std::move(savedBooks),
        [fnAdded = std::move(fnAdded)](const BooklistImport& import) { fnAdded(AddedOf(import)); });
}

bool CBooklistImporter::Start(
    std::vector<BooklistEntry> entries, std::vector<std::string> savedBooks, Finished fnFinished)
{
    if (m_bRunning)
        return false;
    if (m_worker.joinable())
        m_worker.join();
    m_bRunning = true;
    m_fnFinished = std::move(fnFinished);
    m_nDone = 0;
    m_nTotal = 0;
    // A booklist looked up in a moment shows no dialog that flashes and goes; a longer one shows it.
    if (m_pWindow) {
        if (m_progressDelay.count() <= 0)
            ShowProgress();
        else
            m_progressTimer.start(m_progressDelay);
    }

    m_worker = std::jthread([this, entries = std::move(entries), savedBooks = std::move(savedBooks),
                                settings = m_settings](std::stop_token stop) {
        CancelOnStop cancel(std::move(stop));
        CDocumentSession session;
        // The bar moves a few times a second: more would only wake the interface thread for nothing.
        std::chrono::steady_clock::time_point lastPosted;
        const BooklistImport import = ImportBooklist(
            entries, savedBooks,
            [&](const std::string& isbn13) { return LookUpIsbn(session, settings, isbn13, cancel.Cancel()); },
            [&](std::size_t nDone, std::size_t nTotal) {
                const auto now = std::chrono::steady_clock::now();
                if (nDone == 0 || now - lastPosted >= kProgressStep) {
                    lastPosted = now;
                    Post({ int(nDone), int(nTotal), std::nullopt });
                }
                return !cancel.IsCancelled();
            });
        Post({ int(import.nLookedUp), int(import.nToLookUp), import });
    });
    return true;
}

void CBooklistImporter::ShowProgress()
{
    if (!m_bRunning || !m_pWindow || m_pProgress)
        return;
    m_pProgress = NewProgressDialog(tr("Looking up the booklist's ISBNs…"), tr("Add a booklist"),
        tr("Adding the booklist"), 0, Qt::WindowModal, m_pWindow);
    connect(m_pProgress, &QProgressDialog::canceled, this, &CBooklistImporter::Cancel);
    m_pProgress->show();
    if (m_nTotal > 0)
        ShowProgressAt(m_nDone, m_nTotal);
}

void CBooklistImporter::ShowProgressAt(int nDone, int nTotal)
{
    // Moving a modal dialog's bar runs the event loop, which may close the dialog: it is asked each time.
    if (m_pProgress)
        m_pProgress->setLabelText(tr("Looked up %1 of %n ISBNs…", nullptr, nTotal).arg(nDone));
    if (m_pProgress)
        m_pProgress->setMaximum(std::max(1, nTotal));
    if (m_pProgress)
        m_pProgress->setValue(nDone);
}

void CBooklistImporter::Cancel()
{
    m_worker.request_stop();
}

void CBooklistImporter::CancelAndWait()
{
    Cancel();
    if (m_worker.joinable())
        m_worker.join();
    {
        const std::lock_guard lock(m_mutex);
        m_arrHandOvers.clear();
    }
    CloseProgress();
    m_bRunning = false;
    m_fnFinished = nullptr;
}

void CBooklistImporter::CloseProgress()
{
    m_progressTimer.stop();
    if (m_pProgress)
        m_pProgress->deleteLater();
    m_pProgress = nullptr;
}

void CBooklistImporter::Post(HandOver handOver)
{
    {
        const std::lock_guard lock(m_mutex);
        // Only the latest progress counts: one not taken yet is replaced, not queued behind.
        if (!handOver.finished && !m_arrHandOvers.empty() && !m_arrHandOvers.back().finished) {
            m_arrHandOvers.back() = std::move(handOver);
            return;
        }
        m_arrHandOvers.push_back(std::move(handOver));
    }
    emit handedOver();
}

void CBooklistImporter::TakeHandOvers()
{
    // The progress dialog runs the event loop while it moves: a hand-over taken there is left to this call.
    if (m_bTaking)
        return;
    m_bTaking = true;
    for (;;) {
        HandOver handOver;
        {
            const std::lock_guard lock(m_mutex);
            if (m_arrHandOvers.empty())
                break;
            handOver = std::move(m_arrHandOvers.front());
            m_arrHandOvers.pop_front();
        }
        if (!m_bRunning)
            continue;
        if (!handOver.finished) {
            m_nDone = handOver.nDone;
            m_nTotal = handOver.nTotal;
            ShowProgressAt(m_nDone, m_nTotal);
            emit progressed(handOver.nDone, handOver.nTotal);
            continue;
        }
        m_worker.join();
        CloseProgress();
        m_bRunning = false;
        const Finished fnFinished = std::move(m_fnFinished);
        m_fnFinished = nullptr;
        // What the window does with it may run an event loop of its own (a message box), and start the next
        // import.
        m_bTaking = false;
        if (fnFinished)
            fnFinished(*handOver.finished);
        return;
    }
    m_bTaking = false;
}
