// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The term's total under the saved list: how many books, the sum of each book's lowest counted price from
// its latest look, and how many books no price is known for.
#include "PriceMemory.h"
#include "PriceRules.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace folioquest {

struct TermTotal
{
    std::size_t nBooks = 0;
    std::vector<Price> sums; // one per currency, in the order of the books
    std::size_t nNeverOpened = 0; // no look at the book's offers was ever recorded
    std::size_t nWithoutPrice = 0; // looked at, but the latest look had no counted price

    bool operator==(const TermTotal&) const = default;
};

// histories[i] belongs to books[i] (nothing: never opened).
TermTotal TotalOfTerm(const std::vector<std::optional<PriceHistory>>& histories);

// "3 books; lowest new or used prices total $123.45; 1 never opened, so its price is not known". An
// empty list: "My List is empty.". bPricesKnown false (prices are not remembered): only the count.
std::string TermTotalLine(const TermTotal& total, const PriceRules& rules, bool bPricesKnown = true);

} // namespace folioquest
