// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether a fresh look at a book's prices is worth telling the student about: its lowest counted price
// reached the target they set, or fell below every price seen before. Never a rise, never the same news
// twice a day.
#include "PriceText.h"

#include <cstdint>
#include <optional>

namespace folioquest {

enum class PriceAlert {
    None,
    Target, // came down to the target or below it
    Lowest, // below every price seen before
};

struct PriceAlertFacts
{
    std::optional<Price> now; // the lowest counted price of the fresh look
    std::optional<Price> previous; // that of the look before it (nothing when there was none or no price)
    bool bLookedBefore = false; // the book had a look before this one
    std::optional<Price> lowestBefore; // the lowest counted over every look before this one
    std::optional<Price> target = {};
    std::optional<Price> notifiedPrice = {}; // what the student was last told of, and on which day (yyyymmdd)
    std::int64_t notifiedDay = 0;
    std::int64_t today = 0; // yyyymmdd
};

// Target when the price came down to the target from above it (or from no price, or at the first look);
// else Lowest when it is below every price seen before; None for a rise, the same price, another currency,
// or the price the student was told of today already.
PriceAlert DecidePriceAlert(const PriceAlertFacts& facts);

// The local date of a moment as yyyymmdd.
std::int64_t DayNumber(std::int64_t unixSeconds);

} // namespace folioquest
