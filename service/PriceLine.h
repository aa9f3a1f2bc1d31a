// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The line a saved book shows under its own text: the lowest price of the latest look and when it was
// seen, and how far it fell since the look before.
#include "LocalDate.h"
#include "PriceMemory.h"

#include <string>

namespace folioquest {

// "Lowest seen: $7.50 at Shop B (Used), 14 Dec 2026", then ", down $1.25" after a drop; "No price seen,
// 14 Dec 2026" for a look without a priced offer. seenDate is the local date of history.latest.seen.
std::string PriceLine(const PriceHistory& history, const CalendarDate& seenDate);

} // namespace folioquest
