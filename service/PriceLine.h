// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The line a saved book shows under its own text: the lowest counted price of the latest look, its
// condition, where and when it was seen, and how far it fell since the look before.
#include "LocalDate.h"
#include "PriceMemory.h"
#include "PriceRules.h"

#include <string>

namespace folioquest {

// "Lowest seen: $7.50 used at Shop B, 14 Dec 2026", then ", down $1.25" after a drop (an offer whose note
// names no condition shows its note: "$7.50 at Shop B (Signed), ..."). "No price seen, 14 Dec 2026" for a
// look without a priced offer; "No new or used price seen, 14 Dec 2026" for one whose priced offers the rules
// do not count. seenDate is the local date of history.latest.seen.
std::string PriceLine(
    const PriceHistory& history, const CalendarDate& seenDate, const PriceRules& rules = {});

} // namespace folioquest
