// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/prices/PriceChecker.h"

#include "service/BookDetailsReader.h"
#include "service/BookRow.h"
#include "service/CancelOnStop.h"
#include "service/LocalDate.h"
#include "service/PriceLine.h"
#include "service/PriceMemory.h"
#include "service/RequestAddress.h"
#include "service/TargetPrice.h"

#include <algorithm>
#include <chrono>

using namespace folioquest;

// Fetches the details of many books on worker threads and turns them into price lines, recorded
// looks and alerts, told by signals on the interface thread. Start shares one Run among the
// workers, which draw indexes from it and fill one slot per book through FetchOne. The last worker
// to end runs Settle over the whole run. HandOver queues flags under m_mutex; TakeHandOvers counts
// them, joins the threads and emits the outcome once the last has ended. Cancel lets that path
// finish, while CancelAndWait cuts it short and emits nothing.
struct CPriceChecker::Run
{
    std::vector<std::string> arrRows;
    std::atomic<std::size_t> nNext { 0 };
    // Each book is written by the one thread that fetched it; the last thread to end settles them all
    // (the count orders those writes before it), and the interface thread reads them once every thread
    // has said it ended.
    std::atomic<int> nWorkersRunning { 0 };
    std::vector<std::optional<Book>> arrFound;
    std::vector<std::optional<std::vector<BookOffer>>> arrOffers; // a book read: its offers
    // Interface thread only.
    bool bCancelled = false;
    int nWorkersLeft = 0;
    int nDone = 0;
};

namespace {

std::string TitleOf(const std::string& strRow)
{
    // Without a line break find gives npos, and the whole row is the title.
    return strRow.substr(0, strRow.find('\n'));
}

// Keeps the offers' order and holds each price twice, as the text received and as OfferPrice reads
// it, so the result can be given to LowestCountedOffer.
std::vector<SeenOffer> SeenOffers(const std::vector<BookOffer>& offers)
{
    std::vector<SeenOffer> seen;
    for (const BookOffer& offer : offers)
        seen.push_back(
            SeenOffer { offer.store, offer.note, offer.price, OfferPrice(offer.price), offer.link });
    return seen;
}

// The lowest counted price over the looks, in the currency of the first look that has one.
std::optional<Price> LowestOfLooks(const std::vector<RecordedLook>& looks, const PriceRules& rules)
{
    std::optional<Price> lowest;
    for (const RecordedLook& look : looks) {
        const std::optional<std::size_t> cheapest = LowestCountedOffer(look.offers, rules);
        if (!cheapest)
            continue;
        const Price& price = *look.offers[*cheapest].price;
        // Cents of different currencies are not compared. Looks of 1200 in one currency, 1000 in
        // another and 950 in the first give 950; the 1000 is passed over.
        if (!lowest || (price.currency == lowest->currency && price.cents < lowest->cents))
            lowest = price;
    }
    return lowest;
}

} // namespace

CPriceChecker::Settings CPriceChecker::SettingsFor(const ServiceSettings& service, CPriceMemory* pMemory)
{
    Settings settings;
    settings.service = service;
    // Not owned: the workers use the memory through this pointer, so it must live until they are
    // joined.
    settings.pMemory = pMemory;
    settings.clock = [] {
        return std::chrono::duration_cast<std::chrono::seconds>(
            std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    settings.bAlerts = service.notify;
    return settings;
}

CPriceChecker::CPriceChecker(Settings settings, QObject* pParent)
    : QObject(pParent)
    , m_settings(std::move(settings))
{
    // Queued, because the signal is emitted on a worker but the slot touches state of the
    // interface thread. It also keeps the end of an empty check, handed over from within Start,
    // from emitting finished before Start returns.
    connect(this, &CPriceChecker::handedOver, this, &CPriceChecker::TakeHandOvers, Qt::QueuedConnection);
    m_progressPoll.setInterval(kProgressPoll);
    connect(&m_progressPoll, &QTimer::timeout, this, &CPriceChecker::TakeHandOvers);
}

CPriceChecker::~CPriceChecker()
{
    CancelAndWait();
}

bool CPriceChecker::Start(std::vector<std::string> arrRows)
{
    if (m_bRunning)
        return false;
    JoinWorkers();
    auto pRun = std::make_shared<Run>();
    // Rows that name no book are not requested.
    for (std::string& strRow : arrRows)
        if (ExtractIsbn(strRow))
            pRun->arrRows.push_back(std::move(strRow));
    // Sized before any thread starts and not resized afterwards, so workers can write to different
    // slots without a lock.
    pRun->arrFound.resize(pRun->arrRows.size());
    pRun->arrOffers.resize(pRun->arrRows.size());
    // Kept within 1 to kMaxConcurrent, then cut to the number of books: a setting of 10 with 27
    // books gives 4 workers, with 3 books 3.
    const int nWorkers = std::clamp(m_settings.nConcurrent, 1, kMaxConcurrent);
    pRun->nWorkersLeft = std::min(nWorkers, int(pRun->arrRows.size()));
    m_pRun = pRun;
    m_bRunning = true;
    m_progressPoll.start();
    emit progressed(0, int(pRun->arrRows.size()));
    if (pRun->nWorkersLeft == 0) {
        // Nothing to check: finished at once, but on a later turn of the event loop like any other end.
        pRun->nWorkersLeft = 1;
        HandOver(false);
        return true;
    }
    // Set in full before the first thread starts. Counted up per thread, a quick worker could
    // bring it to zero and settle while others were still to come.
    pRun->nWorkersRunning = pRun->nWorkersLeft;
    for (int n = 0; n < pRun->nWorkersLeft; ++n) {
        // Each worker has its own copy of the settings, so the setters may change m_settings
        // meanwhile without touching this check. Its share of pRun keeps the slots alive even
        // after m_pRun is reset.
        m_arrWorkers.emplace_back([this, pRun, settings = m_settings](std::stop_token stop) {
            // A stop wakes this thread's waiting transfer.
            CancelOnStop cancel(std::move(stop));
            CDocumentSession session;
            for (;;) {
                // The atomic step gives each index to one worker only. Workers also step past the
                // end, once each, which is how they learn that no book is left.
                const std::size_t nIndex = pRun->nNext.fetch_add(1);
                if (nIndex >= pRun->arrRows.size() || cancel.IsCancelled())
                    break;
                if (!FetchOne(settings, session, cancel.Cancel(), *pRun, nIndex))
                    break;
                HandOver(true);
            }
            // The last to end records what was fetched, in one transaction.
            if (--pRun->nWorkersRunning == 0)
                Settle(settings, *pRun);
            // Must come after Settle: this flag lets the interface thread read and move the books.
            HandOver(false);
        });
    }
    return true;
}

bool CPriceChecker::FetchOne(
    const Settings& settings, CDocumentSession& session, DownloadCancel& cancel, Run& run, std::size_t nIndex)
{
    Book book;
    book.strRow = run.arrRows[nIndex];
    book.strIsbn = ExtractIsbn(book.strRow).value_or(std::string());
    std::string strBody;
    const DownloadStatus status
        = session.Fetch(DetailsAddress(settings.service, book.strIsbn), strBody, cancel, settings.limits);
    // Checked even after a fetch that succeeded. The slot then stays empty, and the book is left
    // out of the outcome rather than counted as failed.
    if (status == DownloadStatus::Cancelled || cancel.IsCancelled())
        return false;
    BookDetails details;
    if (status != DownloadStatus::Succeeded)
        book.strLine = "not checked: the book service could not be reached";
    else if (details = ReadBookDetailsDocument(strBody); !details.readable)
        book.strLine = "not checked: the book service's answer could not be read";
    else if (details.messageRow)
        book.strLine = "not checked: the book service said \"" + *details.messageRow + "\"";
    else
        run.arrOffers[nIndex] = std::move(details.offers);
    // Written for failures too, with the reason in strLine. A book that was read has an empty line
    // here and its offers in arrOffers, which is how Settle picks it out.
    run.arrFound[nIndex] = std::move(book);
    return true;
}

void CPriceChecker::Settle(const Settings& settings, Run& run)
{
    const PriceRules& rules = settings.service.priceRules;
    // arrRead, arrIsbns and arrSeen grow together, so position i means the same book in each of
    // them, and in the looks and targets asked for with arrIsbns. The values in arrRead are
    // indexes into the run's slots.
    std::vector<std::size_t> arrRead;
    std::vector<std::string> arrIsbns;
    std::vector<std::vector<SeenOffer>> arrSeen; // of each book read, its offers as a look keeps them
    for (std::size_t n = 0; n < run.arrOffers.size(); ++n) {
        if (!run.arrOffers[n] || !run.arrFound[n])
            continue;
        Book& book = *run.arrFound[n];
        // This reference holds only for this turn of the loop, as the next emplace_back may move
        // the elements.
        const std::vector<SeenOffer>& offers = arrSeen.emplace_back(SeenOffers(*run.arrOffers[n]));
        if (const std::optional<std::size_t> lowest = LowestCountedOffer(offers, rules)) {
            book.price = offers[*lowest].price;
            const char* pszCondition = ConditionWord(ConditionOf(offers[*lowest].note));
            // An offer whose condition has no word gives "at Shop B" instead of "used at Shop B".
            book.strWhere = (*pszCondition ? std::string(pszCondition) + " " : std::string()) + "at "
                + offers[*lowest].store;
        }
        arrRead.push_back(n);
        arrIsbns.push_back(book.strIsbn);
    }
    CPriceMemory* pMemory = settings.pMemory;
    if (!pMemory) {
        for (const std::size_t n : arrRead) {
            Book& book = *run.arrFound[n];
            book.bChecked = true;
            book.strLine = book.price ? "Lowest now: " + FormatPrice(*book.price) + " " + book.strWhere
                                      : std::string("No price now");
        }
        return;
    }
    // What was known before these looks decides whether each is news.
    const std::vector<std::vector<RecordedLook>> arrBefore = pMemory->LooksOf(arrIsbns);
    // Read once, so all looks of this check carry the same time.
    const std::int64_t seen = settings.clock();
    std::vector<CPriceMemory::NewLook> arrLooks;
    for (const std::size_t n : arrRead)
        arrLooks.push_back({ run.arrFound[n]->strIsbn, *run.arrOffers[n], seen });
    // On failure bChecked stays false, so these books count as failed and raise no alert, although
    // their details were read.
    if (!pMemory->RecordAll(arrLooks)) {
        for (const std::size_t n : arrRead)
            run.arrFound[n]->strLine = "not checked: the price memory could not keep the look";
        return;
    }
    const std::vector<std::optional<Price>> arrTargets = pMemory->Targets(arrIsbns);
    for (std::size_t i = 0; i < arrRead.size(); ++i) {
        Book& book = *run.arrFound[arrRead[i]];
        book.bChecked = true;
        // The history now: the looks before and this one.
        std::vector<RecordedLook> arrHistory = arrBefore[i];
        arrHistory.push_back({ seen, std::move(arrSeen[i]) });
        book.target = arrTargets[i];
        const PriceHistory history = HistoryOf(arrHistory, rules);
        book.strLine = WithTarget(PriceLine(history, LocalDate(seen), rules), book.target,
            history.latest.lowest ? history.latest.lowest->price : std::nullopt);
        // With alerts off the look and its line are still made, but nothing is marked as told.
        if (!settings.bAlerts)
            continue;
        const std::vector<RecordedLook>& looks = arrBefore[i];
        PriceAlertFacts facts;
        facts.bLookedBefore = !looks.empty();
        // The previous price comes from the last look alone and stays empty if that look had no
        // counted price, even when older looks had one. lowestBefore covers them all.
        if (!looks.empty())
            if (const std::optional<std::size_t> lowest = LowestCountedOffer(looks.back().offers, rules))
                facts.previous = looks.back().offers[*lowest].price;
        facts.lowestBefore = LowestOfLooks(looks, rules);
        facts.now = book.price;
        facts.target = book.target;
        facts.today = DayNumber(seen);
        // What the student was told of matters only for a price that would be news.
        if (DecidePriceAlert(facts) == PriceAlert::None)
            continue;
        if (const std::optional<CPriceMemory::Notified> notified = pMemory->LastNotified(book.strIsbn)) {
            facts.notifiedPrice = notified->price;
            facts.notifiedDay = notified->day;
        }
        // Decided again, now with the last price and day told of, which can turn news into None.
        book.alert = DecidePriceAlert(facts);
        // An alert must imply a price, since book.price is read here without a test.
        if (book.alert != PriceAlert::None)
            pMemory->SetNotified(book.strIsbn, { *book.price, facts.today });
    }
}

void CPriceChecker::HandOver(bool bFetched)
{
    {
        const std::lock_guard lock(m_mutex);
        m_arrDone.push_back(bFetched);
    }
    // Books fetched are taken up by the interface thread's poll, which wakes it a few times a second
    // rather than once per book; a thread's end is told at once.
    if (!bFetched)
        emit handedOver();
}

void CPriceChecker::TakeHandOvers()
{
    std::deque<bool> arrDone;
    {
        const std::lock_guard lock(m_mutex);
        // Swapped out under the lock, so that workers are not held up while slots connected to the
        // signals run.
        arrDone.swap(m_arrDone);
    }
    // Holds the run through the emit below, whose receiver may call CancelAndWait and reset
    // m_pRun.
    const std::shared_ptr<Run> pRun = m_pRun;
    if (!m_bRunning || !pRun)
        return;
    int nFetched = 0;
    int nEnded = 0;
    for (const bool bFetched : arrDone)
        ++(bFetched ? nFetched : nEnded);
    if (nFetched > 0) {
        pRun->nDone += nFetched;
        emit progressed(pRun->nDone, int(pRun->arrRows.size()));
        // Whoever was told may have ended the check.
        if (!m_bRunning || m_pRun != pRun)
            return;
    }
    // Several ends can arrive in one call, and the signal of a later end then finds an empty
    // queue; hence the count of ends rather than of calls.
    pRun->nWorkersLeft -= nEnded;
    if (nEnded == 0 || pRun->nWorkersLeft > 0)
        return;
    JoinWorkers();
    // The check is closed before the signals go out, so a receiver of finished can call Start
    // again.
    m_bRunning = false;
    m_progressPoll.stop();
    Outcome outcome;
    outcome.nTotal = int(pRun->arrRows.size());
    outcome.bCancelled = pRun->bCancelled;
    for (std::optional<Book>& book : pRun->arrFound) {
        if (!book)
            continue;
        ++(book->bChecked ? outcome.nChecked : outcome.nFailed);
        outcome.books.push_back(std::move(*book));
    }
    m_pRun.reset();
    for (const Book& book : outcome.books)
        if (book.alert != PriceAlert::None)
            emit alerted(book);
    emit finished(outcome);
}

// Only asks the workers to stop and returns at once. The last of them still settles the books
// fetched so far, and finished follows through TakeHandOvers with bCancelled set.
void CPriceChecker::Cancel()
{
    if (!m_pRun)
        return;
    m_pRun->bCancelled = true;
    for (std::jthread& worker : m_arrWorkers)
        worker.request_stop();
}

void CPriceChecker::CancelAndWait()
{
    Cancel();
    JoinWorkers();
    {
        const std::lock_guard lock(m_mutex);
        // A thread's end left here would be counted against the next run and could finish it too
        // early. A handedOver signal still queued does no harm, as TakeHandOvers finds no run.
        m_arrDone.clear();
    }
    m_pRun.reset();
    m_bRunning = false;
    m_progressPoll.stop();
}

// Must not be called with m_mutex held: a worker takes it in HandOver before it can end.
void CPriceChecker::JoinWorkers()
{
    for (std::jthread& worker : m_arrWorkers)
        if (worker.joinable())
            worker.join();
    m_arrWorkers.clear();
}

std::string CPriceChecker::SummaryLine(const Outcome& outcome)
{
    const auto books = [](int n) { return std::to_string(n) + (n == 1 ? " book" : " books"); };
    // For example "Stopped after 5 of 27 books: 4 checked, 1 could not be checked". The total
    // counts only rows with an ISBN, as Start drops the others.
    if (outcome.bCancelled)
        return "Stopped after " + std::to_string(outcome.nChecked + outcome.nFailed) + " of "
            + books(outcome.nTotal) + ": " + std::to_string(outcome.nChecked) + " checked, "
            + std::to_string(outcome.nFailed) + " could not be checked";
    std::string strLine = "Checked " + std::to_string(outcome.nChecked) + " of " + books(outcome.nTotal);
    if (outcome.nFailed > 0)
        strLine += "; " + std::to_string(outcome.nFailed) + " could not be checked";
    return strLine;
}

std::string CPriceChecker::BookLine(const Book& book)
{
    return book.strIsbn + " " + TitleOf(book.strRow) + ": " + book.strLine;
}
