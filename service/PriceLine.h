// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The line a saved book shows under its own text: the lowest counted price of the latest look with its
// condition and store, how far it moved since the look before, and the lowest price ever seen with its
// date.
#include "LocalDate.h"
#include "PriceMemory.h"
#include "PriceRules.h"

#include <string>

namespace folioquest {

// "$64.00 new at Student Co-op, up $14.01 from its last new price · lowest $49.99 on 17 Dec": the lowest
// counted price of the latest look, then ", down $x" or ", up $x" against the look before in the same
// condition, then the lowest price of every look kept when it was lower than today's, with its local date
// (its year too when that is not the year of seenDate). An offer whose note names no condition shows its
// note: "$7.50 at Shop B (Signed), down $1.25 from its last price".
// "No price seen, 14 Dec 2026" for a look without a priced offer; "No new or used price seen, 14 Dec 2026"
// for one whose priced offers the rules do not count. seenDate is the local date of history.latest.seen.
std::string PriceLine(
    const PriceHistory& history, const CalendarDate& seenDate, const PriceRules& rules = {});

} // namespace folioquest
