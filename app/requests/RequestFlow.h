// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's requests to the book service, one at a time: a keyword search, a book's details and the
// cover that the details name. Owns the download runner and the progress timer, knows which request is
// under way, and hands what each one read to the window by its signals on the interface thread.
#include "app/requests/DownloadRunner.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <string>

class CRequestFlow : public QObject
{
    Q_OBJECT

public:
    // Which request's outcome the window still waits for.
    enum class State { Idle, Results, Details, Cover };
    using Kind = CDownloadRunner::Kind;

    // What a failed request of a kind does.
    enum class FailurePolicy {
        Report, // the window says it could not reach the service
        Silent, // the view stays as it is
    };

    // One row per kind of request.
    struct KindInfo
    {
        Kind kind;
        const char* pszTargetFile; // in the working directory
        const char* pszProgressName; // what the progress bar is called meanwhile (in English, to translate)
        FailurePolicy failure;
    };
    static const KindInfo& InfoFor(Kind kind);
    // The files of every kind of request go (at the exit).
    static void RemoveTargetFiles();

    static constexpr std::chrono::milliseconds kProgressPeriod { 300 };
    // The file named before any request was made.
    static constexpr const char* kFirstTargetFile = "tmp.xml";

    explicit CRequestFlow(QObject* pParent = nullptr);
    ~CRequestFlow() override;

    void StartSearch(std::string strAddress);
    // fnRecord is called on the worker with the details read (remembering their prices); fnLoadCover on
    // the worker with the cover's file, to load it into its control.
    void StartDetails(std::string strAddress, std::function<void(const folioquest::BookDetails&)> fnRecord,
        CDownloadRunner::Arrived fnLoadCover);

    // The window has left the request's view: whatever it brings is applied nowhere (a failure is still
    // reported).
    void Abandon();
    // No file of the running request is loaded into a control from now on, and no cover follows it.
    void WithdrawArrival() { m_downloads.WithdrawArrival(); }
    // Stops the running request and waits for the worker: nothing more arrives.
    void CancelAndWait();

    State GetState() const { return m_state; }
    bool IsDownloading() const { return m_downloads.IsRunning(); }
    // The file of the latest request.
    const std::string& GetTargetFile() const { return m_strTargetFile; }
    void SetLimits(const folioquest::DownloadLimits& limits) { m_downloads.SetLimits(limits); }

signals:
    // A request started: the progress bar's name.
    void started(const QString& strProgressName);
    // The bar's position: the bytes of the transfer, or the timer's animation.
    void progressed(int nPosition);
    // The request ended: the bar goes.
    void stopped();
    void searchRead(const folioquest::SearchResults& results);
    // The details were read; when they name a cover, its download is under way (State::Cover).
    void detailsRead(const folioquest::BookDetails& details);
    // The cover has been loaded into its control.
    void coverShown();
    // A request whose kind reports failures failed (also once its view was left).
    void failed(CRequestFlow::Kind kind);

protected:
    void timerEvent(QTimerEvent* pEvent) override;

private:
    void Start(CDownloadRunner::Request request, State state);
    void StartProgressTimer();
    void StopProgressTimer();
    void Finish(const CDownloadRunner::Finished& download);

    CDownloadRunner m_downloads;
    State m_state = State::Idle;
    std::string m_strTargetFile = kFirstTargetFile;
    int m_nTimerId = 0;
    // The timer's animation: 0, 10, ..., 90, then 0 again.
    int m_nProgressCounter = 0;
};
