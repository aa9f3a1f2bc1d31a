// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "TargetPrice.h"

namespace folioquest {

// The overload with a lowest price falls back on this one whenever it has nothing to mark.
std::string WithTarget(std::string strLine, const std::optional<Price>& target)
{
    if (!target)
        return strLine;
    if (strLine.empty())
        return "Target " + FormatPrice(*target);
    return strLine + ", target " + FormatPrice(*target);
}

std::string WithTarget(
    std::string strLine, const std::optional<Price>& target, const std::optional<Price>& lowest)
{
    // Cents are compared only within one currency, and an equal price is at the target: lowest
    // 4000 against target 4000 is marked, 4001 is not. An empty line has no price to mark, so it
    // becomes "Target $40.00".
    if (!target || !lowest || strLine.empty() || lowest->currency != target->currency
        || lowest->cents > target->cents)
        return WithTarget(std::move(strLine), target);
    return strLine + ", at your target " + FormatPrice(*target);
}

void AddTargets(CPriceMemory& memory, const std::vector<std::string>& isbns,
    std::vector<std::string>& arrLines, const std::vector<std::optional<Price>>& arrLowest)
{
    // Indexed by i below, so the memory has to answer with one entry per ISBN, in the same order.
    const std::vector<std::optional<Price>> targets = memory.Targets(isbns);
    for (std::size_t i = 0; i < isbns.size() && i < arrLines.size(); ++i)
        if (!isbns[i].empty())
            arrLines[i] = WithTarget(
                std::move(arrLines[i]), targets[i], i < arrLowest.size() ? arrLowest[i] : std::nullopt);
}

std::string BookCurrency(const std::vector<RecordedLook>& looks, const PriceRules& rules)
{
    // Looks run oldest first, so both loops go backwards. This pass covers all looks before the
    // second begins: a counted offer from an old look wins over an uncounted one from the newest.
    for (auto look = looks.rbegin(); look != looks.rend(); ++look)
        if (const std::optional<std::size_t> lowest = LowestCountedOffer(look->offers, rules))
            return look->offers[*lowest].price->currency;
    for (auto look = looks.rbegin(); look != looks.rend(); ++look)
        if (const std::optional<std::size_t> lowest = LowestOffer(look->offers))
            return look->offers[*lowest].price->currency;
    return "$";
}

std::optional<Price> ReadTarget(std::string_view text, const std::string& strCurrency)
{
    std::optional<Price> price = ParsePrice(text);
    if (!price || price->cents <= 0 || (!price->currency.empty() && price->currency != strCurrency))
        return std::nullopt;
    // Gives "40" the book's currency; for "$40.00" it changes nothing, as any other currency was
    // refused above.
    price->currency = strCurrency;
    return price;
}

} // namespace folioquest
