// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/requests/RequestFlow.h"

#include <QTimerEvent>
#include <array>
#include <cstdio>

using folioquest::DownloadStatus;

// Turns calls for a search or a book's details into downloads and their ends into signals. Start
// picks the file and name from the kind's row, sets the state and passes the request to the
// runner; Finish compares the outcome with that state and drops results nobody waits for. Details
// that name a cover keep the flow busy for a second round, from State::Details to State::Cover.
const CRequestFlow::KindInfo& CRequestFlow::InfoFor(Kind kind)
{
    static const std::array<KindInfo, 3> kKinds { {
        { Kind::SearchResults, "search.xml", QT_TR_NOOP("Searching…"), FailurePolicy::Report },
        { Kind::BookDetails, "descr.xml", QT_TR_NOOP("Loading offers…"), FailurePolicy::Report },
        // A book without a cover is still a book: its details stay as they are.
        { Kind::Cover, "bookicon.jpg", QT_TR_NOOP("Loading the cover…"), FailurePolicy::Silent },
    } };
    for (const KindInfo& info : kKinds)
        if (info.kind == kind)
            return info;
    return kKinds.front();
}

CRequestFlow::CRequestFlow(QObject* pParent)
    : QObject(pParent)
{
    connect(&m_downloads, &CDownloadRunner::progressed, this, &CRequestFlow::progressed);
    // Finish runs inside the runner's emit, as both live on one thread; the runner cancels an
    // offered cover once that emit returns.
    connect(&m_downloads, &CDownloadRunner::finished, this, &CRequestFlow::Finish);
}

CRequestFlow::~CRequestFlow()
{
    // What is connected reaches into the window: the worker ends before anything of it goes.
    m_downloads.CancelAndWait();
}

void CRequestFlow::StartSearch(std::string strAddress)
{
    CDownloadRunner::Request request;
    request.strAddress = std::move(strAddress);
    request.kind = Kind::SearchResults;
    Start(std::move(request), State::Results);
}

void CRequestFlow::StartDetails(std::string strAddress,
    std::function<void(const folioquest::BookDetails&)> fnRecord, CDownloadRunner::Arrived fnLoadCover)
{
    CDownloadRunner::Request request;
    request.strAddress = std::move(strAddress);
    request.kind = Kind::BookDetails;
    request.fnDetailsRead = std::move(fnRecord);
    // The worker goes on to the cover as soon as the details name it; Finish takes that download over.
    request.strCoverFile = InfoFor(Kind::Cover).pszTargetFile;
    request.fnCoverArrived = std::move(fnLoadCover);
    Start(std::move(request), State::Details);
}

// The state, timer and started signal come before the download. A request replaced here never
// reaches Finish, so no stopped is emitted for it.
void CRequestFlow::Start(CDownloadRunner::Request request, State state)
{
    const KindInfo& info = InfoFor(request.kind);
    request.strTargetFile = info.pszTargetFile;
    m_strTargetFile = request.strTargetFile;
    m_state = state;
    StartProgressTimer();
    emit started(tr(info.pszProgressName));
    m_downloads.Start(std::move(request));
}

// The download and the timer run on until Finish, which finds Idle and emits no result.
void CRequestFlow::Abandon()
{
    m_state = State::Idle;
    m_downloads.WithdrawArrival();
}

// Emits no stopped, since a cancelled download is not handed back.
void CRequestFlow::CancelAndWait()
{
    m_downloads.CancelAndWait();
    m_state = State::Idle;
    StopProgressTimer();
}

void CRequestFlow::StartProgressTimer()
{
    if (m_nTimerId != 0)
        killTimer(m_nTimerId);
    // The counter is not reset, so the animation goes on from its last position.
    m_nTimerId = startTimer(kProgressPeriod);
}

void CRequestFlow::StopProgressTimer()
{
    if (m_nTimerId != 0) {
        killTimer(m_nTimerId);
        m_nTimerId = 0;
    }
}

void CRequestFlow::timerEvent(QTimerEvent*)
{
    emit progressed(m_nProgressCounter);
    m_nProgressCounter += 10;
    // After 90 the counter becomes 100 and returns to 0: ten ticks of 300 ms make a round of 3
    // seconds.
    if (m_nProgressCounter > 90)
        m_nProgressCounter = 0;
}

void CRequestFlow::Finish(const CDownloadRunner::Finished& download)
{
    StopProgressTimer();
    emit stopped();
    const State state = m_state;
    // Reset before the result signals, so that a request started by their receivers keeps the
    // state it sets.
    m_state = State::Idle;
    if (download.status != DownloadStatus::Succeeded) {
        if (InfoFor(download.kind).failure == FailurePolicy::Report)
            emit failed(download.kind);
        return;
    }
    switch (download.kind) {
    case Kind::SearchResults:
        if (state == State::Results && download.search)
            emit searchRead(*download.search);
        break;
    case Kind::BookDetails:
        // After Abandon the state is Idle: a cover already offered is left untaken, and the runner
        // cancels it.
        if (state != State::Details || !download.details)
            break;
        if (download.coverFollows) {
            // The worker is fetching the cover already: that download becomes this flow's request.
            m_downloads.TakeOverCover();
            m_strTargetFile = InfoFor(Kind::Cover).pszTargetFile;
            m_state = State::Cover;
            StartProgressTimer();
            emit started(tr(InfoFor(Kind::Cover).pszProgressName));
        }
        // Comes last, so that receivers already see State::Cover and may abandon or replace the
        // cover.
        emit detailsRead(*download.details);
        break;
    case Kind::Cover:
        if (state == State::Cover)
            emit coverShown();
        break;
    }
}

// Call it once no download runs, or the worker may write a file again; a file that does not exist
// is passed over.
void CRequestFlow::RemoveTargetFiles()
{
    for (const Kind kind : { Kind::SearchResults, Kind::BookDetails, Kind::Cover })
        std::remove(InfoFor(kind).pszTargetFile);
}
