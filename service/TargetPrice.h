// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A book's target price: the price below which the student wants to hear of it. How the saved list's line
// shows it and how the student's typed amount is read.
#include "PriceMemory.h"
#include "PriceText.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace folioquest {

// The price line with the target after it: "Lowest seen: $41.50 used at Shop B, 14 Dec 2026, target
// $40.00"; "Target $40.00" alone for a book without a line; the line unchanged without a target.
std::string WithTarget(std::string strLine, const std::optional<Price>& target);
// The same, marked when the latest lowest price has come down to the target (same currency): "$38.00 used
// at Shop B, at your target $40.00".
std::string WithTarget(
    std::string strLine, const std::optional<Price>& target, const std::optional<Price>& lowest);

// Adds each book's target to its line (arrLines in the order of isbns; "" names no book), marked where the
// book's latest lowest price (arrLowest, in the same order; missing ones are none) is at the target.
void AddTargets(CPriceMemory& memory, const std::vector<std::string>& isbns,
    std::vector<std::string>& arrLines, const std::vector<std::optional<Price>>& arrLowest = {});

// The currency a book's prices are written in: that of the latest priced offer that counts, else of the
// latest priced offer at all, else "$".
std::string BookCurrency(const std::vector<RecordedLook>& looks, const PriceRules& rules);

// Reads what the student typed as a target in the book's currency: "40", "40.5", "$40.00", "1,040.00";
// the currency may be left out but not be another one. Nothing for anything else, also for zero.
std::optional<Price> ReadTarget(std::string_view text, const std::string& strCurrency);

} // namespace folioquest
