// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PriceChecker.h"

#include "service/BookDetailsReader.h"
#include "service/BookRow.h"
#include "service/LocalDate.h"
#include "service/PriceLine.h"
#include "service/PriceMemory.h"
#include "service/RequestAddress.h"

#include <algorithm>
#include <chrono>

using namespace folioquest;

// Checks book prices on worker threads and reports on the thread that owns the checker. Start
// shares the rows out through an atomic index; a worker fetches and judges a row in CheckOne, then
// puts the book in a mutex-guarded queue and emits handedOver. TakeHandOvers empties that queue,
// stores books by row index and calls the callbacks. A worker's last entry holds no book, and the
// last such entry joins the threads and builds the Outcome. Threads use the checker itself, so it
// must join them before it goes away.
struct CPriceChecker::Run
{
    std::vector<std::string> arrRows;
    // Index of the next unclaimed row. It may run past the end, by one step for a worker that
    // finds nothing left.
    std::atomic<std::size_t> nNext { 0 };
    std::atomic<bool> bCancelled { false };
    // One per thread: a cancel wakes one waiting transfer.
    std::vector<std::shared_ptr<DownloadCancel>> arrCancels;
    // Interface thread only.
    std::vector<std::optional<Book>> arrFound;
    // End entries still to arrive; the run is over when this reaches 0, not when the last book
    // comes in.
    int nWorkersLeft = 0;
    int nDone = 0;
};

namespace {

std::string TitleOf(const std::string& strRow)
{
    // Without a line break find gives npos, and substr then returns the whole row.
    return strRow.substr(0, strRow.find('\n'));
}

std::vector<SeenOffer> SeenOffers(const std::vector<BookOffer>& offers)
{
    // Keeps the offers in their order, so an index found in this list also fits the original one.
    std::vector<SeenOffer> seen;
    for (const BookOffer& offer : offers)
        seen.push_back(
            SeenOffer { offer.store, offer.note, offer.price, ParsePrice(offer.price), offer.link });
    return seen;
}

// The lowest counted price over the looks, in the currency of the first look that has one.
std::optional<Price> LowestOfLooks(const std::vector<RecordedLook>& looks, const PriceRules& rules)
{
    // Prices are compared only within one currency and never converted: 12.00 EUR, 9.00 USD, 10.50
    // EUR gives 10.50 EUR. Looks without a counted offer are skipped.
    std::optional<Price> lowest;
    for (const RecordedLook& look : looks) {
        const std::optional<std::size_t> cheapest = LowestCountedOffer(look.offers, rules);
        if (!cheapest)
            continue;
        // Relies on LowestCountedOffer choosing only offers whose price could be parsed.
        const Price& price = *look.offers[*cheapest].price;
        if (!lowest || (price.currency == lowest->currency && price.cents < lowest->cents))
            lowest = price;
    }
    return lowest;
}

} // namespace

// The memory is kept as a plain pointer, also inside fnTarget, so it must outlive the checks. With
// a null memory fnTarget stays unset. The clock gives whole seconds since the epoch.
CPriceChecker::Settings CPriceChecker::SettingsFor(const ServiceSettings& service, CPriceMemory* pMemory)
{
    Settings settings;
    settings.service = service;
    settings.pMemory = pMemory;
    settings.clock = [] {
        return std::chrono::duration_cast<std::chrono::seconds>(
            std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    settings.bAlerts = service.notify;
    if (pMemory)
        settings.fnTarget = [pMemory](const std::string& strIsbn) { return pMemory->Target(strIsbn); };
    return settings;
}

CPriceChecker::CPriceChecker(Settings settings, QObject* pParent)
    : QObject(pParent)
    , m_settings(std::move(settings))
{
    // Queued, because the signal is emitted from worker threads: the slot then runs in this
    // object's event loop, where the callbacks and the unguarded Run fields belong.
    connect(this, &CPriceChecker::handedOver, this, &CPriceChecker::TakeHandOvers, Qt::QueuedConnection);
}

CPriceChecker::~CPriceChecker()
{
    CancelAndWait();
}

// Returns false only when a run is still going. Rows are filtered first, so totals and indexes
// refer to the rows that hold an ISBN.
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
    // Sized before the threads start, one slot per row, so results keep the row order whichever
    // worker finishes first.
    pRun->arrFound.resize(pRun->arrRows.size());
    const int nWorkers = std::clamp(m_settings.nConcurrent, 1, kMaxConcurrent);
    // No more workers than rows: a limit of 4 with 2 rows starts 2, and no rows gives 0.
    pRun->nWorkersLeft = std::min(nWorkers, int(pRun->arrRows.size()));
    m_pRun = pRun;
    m_bRunning = true;
    if (m_onProgress)
        m_onProgress(0, int(pRun->arrRows.size()));
    if (pRun->nWorkersLeft == 0) {
        // Nothing to check: finished at once, but on a later turn of the event loop like any other end.
        pRun->nWorkersLeft = 1;
        {
            // Poses as the end entry of a single worker, so TakeHandOvers finishes the empty run
            // by its usual path.
            const std::lock_guard lock(m_mutex);
            m_arrDone.emplace_back(0, std::nullopt);
        }
        emit handedOver();
        return true;
    }
    for (int n = 0; n < pRun->nWorkersLeft; ++n)
        pRun->arrCancels.push_back(std::make_shared<DownloadCancel>());
    for (int n = 0; n < pRun->nWorkersLeft; ++n) {
        // The thread shares ownership of the Run and works on its own copy of the settings. Its
        // session is reused for the rows it takes.
        m_arrWorkers.emplace_back([this, pRun, settings = m_settings, pCancel = pRun->arrCancels[n]] {
            CDocumentSession session;
            for (;;) {
                const std::size_t nIndex = pRun->nNext.fetch_add(1);
                if (nIndex >= pRun->arrRows.size() || pRun->bCancelled)
                    break;
                std::optional<Book> book = CheckOne(settings, session, *pCancel, pRun->arrRows[nIndex]);
                if (!book)
                    break;
                {
                    const std::lock_guard lock(m_mutex);
                    m_arrDone.emplace_back(nIndex, std::move(book));
                }
                emit handedOver();
            }
            {
                // Pushed however the loop ended; without it nWorkersLeft would never reach 0 and
                // the run would not finish.
                const std::lock_guard lock(m_mutex);
                m_arrDone.emplace_back(0, std::nullopt);
            }
            emit handedOver();
        });
    }
    return true;
}

// Runs on a worker thread. An empty result means cancelled and ends the worker; a failed check
// still returns a Book, with bChecked false and the reason in strLine.
std::optional<CPriceChecker::Book> CPriceChecker::CheckOne(const Settings& settings,
    CDocumentSession& session, DownloadCancel& cancel, const std::string& strRow) const
{
    Book book;
    book.strRow = strRow;
    book.strIsbn = ExtractIsbn(strRow).value_or(std::string());
    std::string strBody;
    const DownloadStatus status
        = session.Fetch(DetailsAddress(settings.service, book.strIsbn), strBody, cancel, settings.limits);
    // The cancel is tested even after a successful transfer, so a cancelled look is neither
    // recorded nor reported.
    if (status == DownloadStatus::Cancelled || cancel.IsCancelled())
        return std::nullopt;
    if (status != DownloadStatus::Succeeded) {
        book.strLine = "not checked: the book service could not be reached";
        return book;
    }
    const BookDetails details = ReadBookDetailsDocument(strBody);
    if (!details.readable) {
        book.strLine = "not checked: the book service's answer could not be read";
        return book;
    }
    if (details.messageRow) {
        book.strLine = "not checked: the book service said \"" + *details.messageRow + "\"";
        return book;
    }
    const std::vector<SeenOffer> offers = SeenOffers(details.offers);
    const PriceRules& rules = settings.service.priceRules;
    if (const std::optional<std::size_t> lowest = LowestCountedOffer(offers, rules)) {
        book.price = offers[*lowest].price;
        const char* pszCondition = ConditionWord(ConditionOf(offers[*lowest].note));
        // With the word "used" and the store "Shop" this gives "used at Shop"; an empty word gives
        // "at Shop".
        book.strWhere = (*pszCondition ? std::string(pszCondition) + " " : std::string()) + "at "
            + offers[*lowest].store;
    }
    CPriceMemory* pMemory = settings.pMemory;
    const std::int64_t seen = settings.clock();
    // Without a memory there is no history to compare with, so the check ends here with no target
    // and no alert.
    if (!pMemory) {
        book.bChecked = true;
        book.strLine = book.price ? "Lowest now: " + FormatPrice(*book.price) + " " + book.strWhere
                                  : std::string("No price now");
        return book;
    }
    // What was known before this look decides whether it is news.
    PriceAlertFacts facts;
    // History and looks must be read before Record, or this look would be compared with itself.
    const std::optional<PriceHistory> before = pMemory->History(book.strIsbn, rules);
    facts.bLookedBefore = before.has_value();
    if (before && before->latest.lowest)
        facts.previous = before->latest.lowest->price;
    facts.lowestBefore = LowestOfLooks(pMemory->Looks(book.strIsbn), rules);
    if (!pMemory->Record(book.strIsbn, details.offers, seen)) {
        book.strLine = "not checked: the price memory could not keep the look";
        return book;
    }
    book.bChecked = true;
    if (const std::optional<PriceHistory> after = pMemory->History(book.strIsbn, rules))
        book.strLine = PriceLine(*after, LocalDate(after->latest.seen), rules);
    if (settings.fnTarget)
        book.target = settings.fnTarget(book.strIsbn);
    if (!settings.bAlerts)
        return book;
    facts.now = book.price;
    facts.target = book.target;
    facts.today = DayNumber(seen);
    // What was last notified goes into the decision along with today's price, target and day.
    if (const std::optional<CPriceMemory::Notified> notified = pMemory->LastNotified(book.strIsbn)) {
        facts.notifiedPrice = notified->price;
        facts.notifiedDay = notified->day;
    }
    book.alert = DecidePriceAlert(facts);
    // Needs DecidePriceAlert to answer None when there is no current price, since book.price is
    // dereferenced. The notice is stored here, before m_onAlert is called.
    if (book.alert != PriceAlert::None)
        pMemory->SetNotified(book.strIsbn, { *book.price, facts.today });
    return book;
}

// Drains the queue, so one call may serve several signals; a later signal that finds it empty does
// nothing.
void CPriceChecker::TakeHandOvers()
{
    for (;;) {
        std::pair<std::size_t, std::optional<Book>> done;
        {
            // The lock covers only the removal, so workers can hand over while callbacks run.
            const std::lock_guard lock(m_mutex);
            if (m_arrDone.empty())
                return;
            done = std::move(m_arrDone.front());
            m_arrDone.pop_front();
        }
        // This copy keeps the Run alive if a callback calls CancelAndWait, which resets m_pRun.
        const std::shared_ptr<Run> pRun = m_pRun;
        if (!m_bRunning || !pRun)
            continue;
        if (done.second) {
            ++pRun->nDone;
            const Book& book = *done.second;
            pRun->arrFound[done.first] = book;
            if (m_onProgress)
                m_onProgress(pRun->nDone, int(pRun->arrRows.size()));
            if (book.alert != PriceAlert::None && m_onAlert)
                m_onAlert(book);
            continue;
        }
        if (--pRun->nWorkersLeft > 0)
            continue;
        // The remaining workers have already queued their end entries, so the join is short. State
        // is cleared before m_onFinished, which lets that callback start a new run.
        JoinWorkers();
        m_bRunning = false;
        Outcome outcome;
        outcome.nTotal = int(pRun->arrRows.size());
        outcome.bCancelled = pRun->bCancelled;
        for (std::optional<Book>& book : pRun->arrFound) {
            if (!book)
                continue;
            // Rows a cancel left without a result are skipped, so checked plus failed can be less
            // than nTotal.
            ++(book->bChecked ? outcome.nChecked : outcome.nFailed);
            outcome.books.push_back(std::move(*book));
        }
        m_pRun.reset();
        if (m_onFinished)
            m_onFinished(outcome);
        return;
    }
}

// Does not wait. The flag stops workers between rows, the cancels interrupt transfers, and the run
// still ends through TakeHandOvers with bCancelled set.
void CPriceChecker::Cancel()
{
    if (!m_pRun)
        return;
    m_pRun->bCancelled = true;
    for (const std::shared_ptr<DownloadCancel>& pCancel : m_pRun->arrCancels)
        pCancel->Cancel();
}

// Blocks until the threads end and drops undelivered results, so m_onFinished is not called. The
// queue is cleared after the join because workers may add entries until then.
void CPriceChecker::CancelAndWait()
{
    Cancel();
    JoinWorkers();
    {
        const std::lock_guard lock(m_mutex);
        m_arrDone.clear();
    }
    m_pRun.reset();
    m_bRunning = false;
}

// Must not be called with m_mutex held: workers need it to queue their last entries.
void CPriceChecker::JoinWorkers()
{
    for (std::thread& worker : m_arrWorkers)
        if (worker.joinable())
            worker.join();
    m_arrWorkers.clear();
}

// A full run may read "Checked 4 of 5 books; 1 could not be checked", a cancelled one "Stopped
// after 3 of 10 books: 2 checked, 1 could not be checked".
std::string CPriceChecker::SummaryLine(const Outcome& outcome)
{
    const auto books = [](int n) { return std::to_string(n) + (n == 1 ? " book" : " books"); };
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
