// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The prices the client has seen: every successful look at a book's details, with its offers and the
// time, in the SQLite database "prices.sqlite" beside the saved list. The saved list's own file never
// holds prices.
#include "BookDetailsReader.h"
#include "PriceRules.h"
#include "PriceText.h"
#include "StoresDocumentReader.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

struct sqlite3;

namespace folioquest {

inline constexpr const char* kPriceMemoryFile = "prices.sqlite";

// One offer as it was seen.
struct SeenOffer
{
    std::string store;
    std::string note;
    std::string priceText; // as the service wrote it
    std::optional<Price> price; // nothing when the text is not a price
    std::string link;
};

// One look at a book's details, as the price rules count it.
struct PriceLook
{
    std::int64_t seen = 0; // seconds since 1970 (UTC)
    std::optional<SeenOffer> lowest; // the cheapest counted offer; nothing when no counted offer had a price
    bool bUncountedPrices = false; // offers with a price were seen that the rules do not count
};

// The two latest looks at one book. The look before is read in the condition of the latest lowest offer,
// so that a drop is only ever within one condition.
struct PriceHistory
{
    PriceLook latest;
    std::optional<PriceLook> previous;
    // Of every look kept, the latest one whose lowest counted price (in the currency of the latest lowest
    // price) was the lowest; nothing when the latest look has no counted price.
    std::optional<PriceLook> lowestSeen = std::nullopt;

    // How far the latest lowest price is below the one of the look before (same currency only).
    std::optional<Price> Drop() const;
    // How far it is above it.
    std::optional<Price> Rise() const;
};

// One look at a book as recorded: when, and every offer seen.
struct RecordedLook
{
    std::int64_t seen = 0; // seconds since 1970 (UTC)
    std::vector<SeenOffer> offers;
};

// What the looks of a book (oldest first) say of its price, as the rules count the offers.
PriceHistory HistoryOf(const std::vector<RecordedLook>& looks, const PriceRules& rules);

// What the memory holds of some books, or why it could not be read.
struct PriceHistories
{
    std::vector<std::optional<PriceHistory>> books; // in the order asked; all nothing when unread
    // Why prices that were remembered are missing: the file cannot be read, or it was found damaged
    // (and set aside) on the way. Nothing when every book is as remembered.
    std::optional<std::string> missing;
};

// The lowest priced offer: among offers whose price reads as one, in the currency of the first of
// them, the cheapest; the first of equal ones. Nothing when no offer has a price.
std::optional<std::size_t> LowestOffer(const std::vector<SeenOffer>& offers);

// Thread-safe: the download worker records while the window reads. Every read sees every look recorded
// before it, also those handed to RecordLater that are still being written.
class CPriceMemory
{
public:
    // Every look of a book in this many days before its latest one is kept; of older looks, only the
    // cheapest of each week in each condition (and currency), so the lowest price ever seen stays.
    static constexpr int kEveryLookDays = 60;

    // ReadOnly: the file is only read, never made, changed or set aside, and nothing is left beside it
    // (the export without a window, while no copy of the program works on the list).
    enum class Access { ReadWrite, ReadOnly };

    // Nothing is opened yet: the file is opened on first use.
    explicit CPriceMemory(std::string strPath, Access access = Access::ReadWrite);
    ~CPriceMemory();
    CPriceMemory(const CPriceMemory&) = delete;
    CPriceMemory& operator=(const CPriceMemory&) = delete;

    // Records one look at the book with ISBN isbn, in one transaction. False when it could not be kept.
    bool Record(std::string_view isbn, const std::vector<BookOffer>& offers, std::int64_t seen);
    // The same on the memory's own writer thread, returning at once, so that whoever saw the offers
    // goes on without waiting for the disk. Looks are written in the order they were given; all are
    // written before the memory is destroyed.
    void RecordLater(std::string isbn, std::vector<BookOffer> offers, std::int64_t seen);

    // What is known of each book, in the order of isbns, as the rules count the offers; nothing for a book
    // never looked at.
    std::vector<std::optional<PriceHistory>> Histories(
        const std::vector<std::string>& isbns, const PriceRules& rules = {});
    // The same, saying why when remembered prices could not be given.
    PriceHistories ReadHistories(const std::vector<std::string>& isbns, const PriceRules& rules = {});
    std::optional<PriceHistory> History(std::string_view isbn, const PriceRules& rules = {});
    // The name of every store an offer was seen from, in order.
    std::vector<std::string> SeenStores();
    // Every look kept of the book, oldest first; empty for a book never looked at or an unreadable memory.
    std::vector<RecordedLook> Looks(std::string_view isbn);
    // The same for several books at once, in the order of isbns.
    std::vector<std::vector<RecordedLook>> LooksOf(const std::vector<std::string>& isbns);

    // Several looks recorded in one transaction (a check of the whole list); all or none are kept.
    struct NewLook
    {
        std::string isbn;
        std::vector<BookOffer> offers;
        std::int64_t seen = 0;
    };
    bool RecordAll(const std::vector<NewLook>& looks);

    // The price below which the student wants to hear of the book; nothing when none is set.
    std::optional<Price> Target(std::string_view isbn);
    // The same for several books at once, in the order of isbns.
    std::vector<std::optional<Price>> Targets(const std::vector<std::string>& isbns);
    // Sets the book's target, or clears it with nothing. False when it could not be kept.
    bool SetTarget(std::string_view isbn, std::optional<Price> target);

    // The price the student was last told of for a book, and on which day.
    struct Notified
    {
        Price price;
        std::int64_t day = 0; // the local date as yyyymmdd
        bool operator==(const Notified&) const = default;
    };
    std::optional<Notified> LastNotified(std::string_view isbn);
    bool SetNotified(std::string_view isbn, const Notified& notified);

    // The stores' shipping terms as the service last gave them, in its order; none when never given.
    std::vector<StoreShipping> StoreTerms();
    // Replaces the terms kept with these. False when they could not be kept.
    bool SetStoreTerms(const std::vector<StoreShipping>& terms);

    // Whether each book (in the order of isbns) is left out of the purchase plan.
    std::vector<bool> LeftOutOfPlan(const std::vector<std::string>& isbns);
    // Leaves the book out of the plan, or puts it back. False when it could not be kept.
    bool SetLeftOutOfPlan(std::string_view isbn, bool bLeftOut);

    // A count that grows with every change asked of the memory (a look, a target, the terms, a book left
    // out): a plan made at one count is still the plan while the count stays. Thread-safe.
    std::uint64_t Changes() const { return m_nChanges.load(); }

    // Where a file that was not a readable price memory was put, else empty. A fresh one took its place.
    std::string SetAsidePath();
    // Why the memory cannot be used at all (a folder that cannot be written), else empty.
    std::string Failure();

    // Tells the owner once that prices were not kept as they should be: a look that could not be
    // recorded, a read that failed, or a file set aside as damaged. The first such failure is given back
    // the first time this is called after it, and nothing after that while the memory keeps failing;
    // once a look is recorded again, a new failure is told again. Thread-safe, and it does not wait for
    // looks still being written.
    std::optional<std::string> TakeFailure();

private:
    struct PendingLook
    {
        std::string isbn;
        std::vector<BookOffer> offers;
        std::int64_t seen = 0;
    };

    void WriterLoop(const std::stop_token& stop);
    void NoteFailure(const std::string& strFailure);
    void NoteSuccess();
    // Returns once every look given to RecordLater so far is written (or could not be kept).
    void WaitForPendingLooks();
    bool EnsureOpen();
    bool OpenChecked();
    void SetAside();
    void Close();
    std::string SetAsideText() const;
    // Runs an operation; a file found damaged on the way is set aside and the operation tried once more.
    // Nothing when it ran, else why the memory could not be used.
    template <typename Operation> std::optional<std::string> WithDatabase(Operation operation);

    std::atomic<std::uint64_t> m_nChanges { 0 };
    std::mutex m_mutex;
    std::string m_strPath;
    Access m_access = Access::ReadWrite;
    sqlite3* m_pDb = nullptr;
    bool m_bTried = false;
    std::string m_strSetAside;
    int m_nSetAside = 0; // how many files were set aside
    std::string m_strFailure;

    std::mutex m_failureMutex;
    std::optional<std::string> m_strUntold; // a failure not taken yet
    bool m_bTold = false; // a failure was taken and no look has been recorded since

    std::mutex m_pendingMutex;
    std::condition_variable_any m_pendingChanged;
    std::deque<PendingLook> m_arrPending;
    bool m_bWriting = false;
    std::jthread m_writer;
};

} // namespace folioquest
