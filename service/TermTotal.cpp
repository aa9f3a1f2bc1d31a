// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "TermTotal.h"

namespace folioquest {

namespace {

std::string CountText(std::size_t n, const char* pszOne, const char* pszMany)
{
    return std::to_string(n) + " " + (n == 1 ? pszOne : pszMany);
}

} // namespace

// Each history falls into exactly one group, so nBooks is nNeverOpened plus nWithoutPrice plus the
// prices summed. The caller decides what a book is: repeated entries are counted again.
TermTotal TotalOfTerm(const std::vector<std::optional<PriceHistory>>& histories)
{
    TermTotal total;
    total.nBooks = histories.size();
    std::vector<Price> prices;
    for (const std::optional<PriceHistory>& history : histories) {
        if (!history)
            ++total.nNeverOpened;
        else if (!history->latest.lowest || !history->latest.lowest->price)
            ++total.nWithoutPrice;
        else
            prices.push_back(*history->latest.lowest->price);
    }
    total.sums = SumByCurrency(prices);
    return total;
}

std::string TermTotalLine(const TermTotal& total, const PriceRules& rules, bool bPricesKnown)
{
    if (total.nBooks == 0)
        return "My List is empty.";
    std::string line = CountText(total.nBooks, "book", "books");
    // Returns before the counts are used, so books are not called never opened when nothing is
    // remembered of them.
    if (!bPricesKnown)
        return line + "; prices are not remembered";
    if (!total.sums.empty()) {
        line += "; lowest " + CountedConditionsText(rules) + " prices total ";
        // Sums of different currencies are not added up but joined, as in "$120.00 + €15.00".
        for (std::size_t i = 0; i < total.sums.size(); ++i)
            line += (i > 0 ? " + " : "") + FormatPrice(total.sums[i]);
    }
    if (total.nWithoutPrice > 0)
        line += "; " + std::to_string(total.nWithoutPrice) + " without a " + CountedConditionsText(rules)
            + " price";
    if (total.nNeverOpened > 0) {
        // With none opened, one book gives "never opened, so its price is not known" and three
        // give "none opened yet, so no price is known". Two of five give "2 never opened, so their
        // prices are not known".
        if (total.nNeverOpened == total.nBooks)
            line += total.nBooks == 1 ? "; never opened, so its price is not known"
                                      : "; none opened yet, so no price is known";
        else
            line += "; " + std::to_string(total.nNeverOpened) + " never opened, so "
                + (total.nNeverOpened == 1 ? "its price is" : "their prices are") + " not known";
    }
    return line;
}

} // namespace folioquest
