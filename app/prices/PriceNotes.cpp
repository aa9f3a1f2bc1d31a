// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/prices/PriceNotes.h"

#include "service/BookRow.h"
#include "service/LocalDate.h"
#include "service/PriceLine.h"
#include "service/PriceMemory.h"
#include "service/TargetPrice.h"
#include "service/TermTotal.h"

#include <chrono>

using namespace folioquest;

// Connects book lists and opened books to the price memory: RecorderFor makes a callback that
// stores a look, and the other methods read notes, totals, stores and links back. The memory may
// be null, and each method then gives an empty or neutral result.
std::int64_t CPriceNotes::SystemClock()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch())
        .count();
}

CPriceNotes::CPriceNotes(std::unique_ptr<CPriceMemory> pMemory, Clock clock)
    : m_pMemory(std::move(pMemory))
    , m_clock(std::move(clock))
{
}

// Defined here, where PriceMemory.h makes the type complete, as deleting the memory requires.
CPriceNotes::~CPriceNotes() = default;

std::function<void(const BookDetails&)> CPriceNotes::RecorderFor(std::string strIsbn) const
{
    // An empty function: callers must test it before calling.
    if (!m_pMemory)
        return {};
    // Holds a plain pointer to the memory, so the callback must not run after this object is gone.
    // The time is taken when the details arrive, not here.
    return [pMemory = m_pMemory.get(), clock = m_clock, strIsbn = std::move(strIsbn)](
               const BookDetails& details) {
        // A document without offers of a book (unreadable, or a message) is no look at its prices.
        if (!details.readable || details.messageRow)
            return;
        pMemory->RecordLater(strIsbn, details.offers, clock());
    };
}

std::optional<std::string> CPriceNotes::TakeFailure() const
{
    return m_pMemory ? m_pMemory->TakeFailure() : std::nullopt;
}

std::vector<std::string> CPriceNotes::SeenStores() const
{
    return m_pMemory ? m_pMemory->SeenStores() : std::vector<std::string>();
}

std::vector<std::string> CPriceNotes::NotesFor(const std::vector<std::string>& arrBooks) const
{
    return PricesFor(arrBooks).arrNotes;
}

CPriceNotes::ListPrices CPriceNotes::PricesFor(const std::vector<std::string>& arrBooks) const
{
    ListPrices prices;
    // One note per book even without a memory, so callers can match notes to rows by index.
    prices.arrNotes.resize(arrBooks.size());
    if (!m_pMemory) {
        prices.strTotal = TermTotalLine(TermTotal { arrBooks.size(), {}, 0, 0 }, m_rules, false);
        return prices;
    }
    std::vector<std::optional<PriceHistory>> arrHistories
        = m_pMemory->Histories(ExtractIsbns(arrBooks), m_rules);
    arrHistories.resize(arrBooks.size());
    std::vector<std::optional<Price>> arrLowest(arrHistories.size());
    for (std::size_t nRow = 0; nRow < arrHistories.size(); ++nRow)
        if (const std::optional<PriceHistory>& history = arrHistories[nRow]) {
            prices.arrNotes[nRow] = PriceLine(*history, LocalDate(history->latest.seen), m_rules);
            // Only the latest look counts; if it had no counted price, the entry stays empty.
            if (history->latest.lowest)
                arrLowest[nRow] = history->latest.lowest->price;
        }
    prices.strTotal = TermTotalLine(TotalOfTerm(arrHistories), m_rules);
    // Must follow the loop, which assigns the notes and would overwrite anything added earlier.
    AddTargets(*m_pMemory, ExtractIsbns(arrBooks), prices.arrNotes, arrLowest);
    return prices;
}

std::optional<std::string> CPriceNotes::LowestPriceLink(const std::string& strRow) const
{
    const std::optional<std::string> isbn = ExtractIsbn(strRow);
    if (!m_pMemory || !isbn)
        return std::nullopt;
    const std::optional<PriceHistory> history = m_pMemory->History(*isbn, m_rules);
    // No link from an older look is offered when the latest has no counted price.
    if (!history || !history->latest.lowest)
        return std::nullopt;
    return history->latest.lowest->link;
}
