// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The prices remembered for the saved list: each look at a book's offers recorded with the time of a
// clock (the system's, or one a test sets), the note line under each saved book and the term's total line,
// as the student's price rules count the offers.
#include "service/BookDetailsReader.h"
#include "service/EditionPrices.h"
#include "service/PriceRules.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace folioquest {
class CPriceMemory;
}

class CPriceNotes
{
public:
    // Seconds since 1970 (UTC); called on the download worker.
    using Clock = std::function<std::int64_t()>;
    static std::int64_t SystemClock();

    // pMemory null: nothing is remembered (the setting is off).
    explicit CPriceNotes(std::unique_ptr<folioquest::CPriceMemory> pMemory, Clock clock = SystemClock);
    ~CPriceNotes();

    bool IsOn() const { return m_pMemory != nullptr; }
    folioquest::CPriceMemory* Memory() const { return m_pMemory.get(); }

    // What the details worker calls with the document it read for the book strIsbn: a look at its
    // offers is handed to the memory's writer. Empty when nothing is remembered.
    std::function<void(const folioquest::BookDetails&)> RecorderFor(std::string strIsbn) const;

    // The stores offers were seen at, for Preferences to offer leaving out; none when nothing is remembered.
    std::vector<std::string> SeenStores() const;

    // Why looks could not be recorded or read, the first time after it happened; else nothing.
    std::optional<std::string> TakeFailure() const;

    void SetRules(folioquest::PriceRules rules) { m_rules = std::move(rules); }

    // The cheapest other edition known of a book (by its ISBN): a line says when it costs less.
    using EditionLookup = std::function<std::optional<folioquest::PricedEdition>(const std::string& strIsbn)>;
    void SetEditionLookup(EditionLookup fnEdition) { m_fnEdition = std::move(fnEdition); }
    const folioquest::PriceRules& Rules() const { return m_rules; }

    // The note line of each saved book ("" for a book never looked at), in the order of arrBooks.
    std::vector<std::string> NotesFor(const std::vector<std::string>& arrBooks) const;

    // The notes and the total line under the list, read at once.
    struct ListPrices
    {
        std::vector<std::string> arrNotes;
        std::string strTotal;
    };
    ListPrices PricesFor(const std::vector<std::string>& arrBooks) const;

    // The store page of the lowest price last seen for the saved book strRow, as the rules count; nothing
    // when prices are not remembered or none was seen.
    std::optional<std::string> LowestPriceLink(const std::string& strRow) const;

private:
    std::unique_ptr<folioquest::CPriceMemory> m_pMemory;
    Clock m_clock;
    folioquest::PriceRules m_rules;
    EditionLookup m_fnEdition;
};
