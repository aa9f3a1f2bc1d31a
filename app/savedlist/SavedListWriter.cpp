// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/savedlist/SavedListWriter.h"

#include <QMetaObject>

CSavedListWriter::CSavedListWriter(WriteList fnWrite, QObject* pParent)
    : QObject(pParent)
    , m_fnWrite(std::move(fnWrite))
{
    connect(
        this, &CSavedListWriter::failureWaits, this, &CSavedListWriter::TellFailure, Qt::QueuedConnection);
    m_writer = std::jthread([this](std::stop_token stop) { WriterLoop(stop); });
}

CSavedListWriter::~CSavedListWriter()
{
    // A change whose hand-over is still queued is handed over now, so that nothing is lost.
    if (m_bHandOverQueued)
        HandOver();
    m_writer.request_stop();
    m_writer.join();
}

void CSavedListWriter::Changed(std::function<std::vector<std::string>()> fnCurrentList)
{
    m_fnCurrentList = std::move(fnCurrentList);
    if (m_bHandOverQueued)
        return;
    m_bHandOverQueued = true;
    QMetaObject::invokeMethod(this, &CSavedListWriter::HandOver, Qt::QueuedConnection);
}

void CSavedListWriter::HandOver()
{
    if (!m_bHandOverQueued)
        return;
    m_bHandOverQueued = false;
    std::vector<std::string> books = m_fnCurrentList();
    {
        const std::lock_guard lock(m_mutex);
        m_pending = std::move(books);
    }
    m_changed.notify_all();
}

std::optional<std::string> CSavedListWriter::WriteNow(const std::vector<std::string>& books)
{
    m_bHandOverQueued = false;
    std::unique_lock lock(m_mutex);
    // Nothing older is written after this one.
    m_pending.reset();
    m_changed.wait(lock, [this] { return !m_bWriting; });
    m_bWriting = true;
    lock.unlock();
    std::optional<std::string> failure = m_fnWrite(books);
    lock.lock();
    m_bWriting = false;
    m_changed.notify_all();
    return failure;
}

void CSavedListWriter::Wait()
{
    if (m_bHandOverQueued)
        HandOver();
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_pending && !m_bWriting; });
}

void CSavedListWriter::WriterLoop(const std::stop_token& stop)
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, stop, [this] { return m_pending && !m_bWriting; });
        // Once asked to stop, the list still waiting is written, after any write under way.
        m_changed.wait(lock, [this] { return !m_bWriting; });
        if (!m_pending)
            return;
        std::vector<std::string> books = std::move(*m_pending);
        m_pending.reset();
        m_bWriting = true;
        lock.unlock();
        const std::optional<std::string> failure = m_fnWrite(books);
        lock.lock();
        m_bWriting = false;
        m_changed.notify_all();
        if (failure && !m_bFailureTold) {
            m_bFailureTold = true;
            // Handed over under the lock, which thread checkers see (Qt's event queue they do not).
            m_strFailure = *failure;
            emit failureWaits();
        } else if (!failure) {
            m_bFailureTold = false;
        }
    }
}

void CSavedListWriter::TellFailure()
{
    std::string strWhy;
    {
        const std::lock_guard lock(m_mutex);
        strWhy.swap(m_strFailure);
    }
    if (!strWhy.empty())
        emit failed(QString::fromStdString(strWhy));
}
