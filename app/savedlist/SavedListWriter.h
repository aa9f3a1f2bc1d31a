// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keeps the saved list's file up to date while the program runs: every change is written (whole, through a
// new file that replaces the old one) on a thread of its own, so the window never waits for the disk. The
// changes of one turn of the event loop are written once, and a list handed over while an older one is
// being written replaces any other still waiting: only the latest list is ever written next.
#include <QObject>
#include <QString>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

class CSavedListWriter : public QObject
{
    Q_OBJECT

public:
    // Writes a list to its file: nothing, or why it could not (a sentence for the user). Called on the
    // writer's thread.
    using WriteList = std::function<std::optional<std::string>(const std::vector<std::string>&)>;

    explicit CSavedListWriter(WriteList fnWrite, QObject* pParent = nullptr);
    // Writes what is still waiting, then ends the thread.
    ~CSavedListWriter() override;
    CSavedListWriter(const CSavedListWriter&) = delete;
    CSavedListWriter& operator=(const CSavedListWriter&) = delete;

    // The list has changed: it is written once the interface thread is back in its event loop.
    void Changed(std::function<std::vector<std::string>()> fnCurrentList);
    // Writes the latest list now, on the calling thread, after anything under way: the exit's write.
    // Nothing, or why it could not be written.
    std::optional<std::string> WriteNow(const std::vector<std::string>& books);
    // Returns once every list handed over so far is written (or could not be).
    void Wait();

signals:
    // A write on the writer thread failed; delivered on the interface thread. Told once until a write
    // succeeds again.
    void failed(const QString& strWhy);
    // Emitted on the writer thread when a failure waits in m_strFailure; delivered queued.
    void failureWaits();

private:
    void HandOver();
    void WriterLoop(const std::stop_token& stop);
    void TellFailure();

    WriteList m_fnWrite;
    std::function<std::vector<std::string>()> m_fnCurrentList;
    bool m_bHandOverQueued = false;

    std::mutex m_mutex;
    std::condition_variable_any m_changed;
    std::optional<std::vector<std::string>> m_pending;
    bool m_bWriting = false;
    bool m_bFailureTold = false;
    std::string m_strFailure; // a failure not told yet
    std::jthread m_writer;
};
