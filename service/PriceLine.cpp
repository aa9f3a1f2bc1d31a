// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PriceLine.h"

namespace folioquest {

std::string PriceLine(const PriceHistory& history, const CalendarDate& seenDate)
{
    const std::optional<SeenOffer>& lowest = history.latest.lowest;
    if (!lowest || !lowest->price)
        return "No price seen, " + ShortDate(seenDate);
    std::string line = "Lowest seen: " + FormatPrice(*lowest->price) + " at " + lowest->store;
    if (!lowest->note.empty())
        line += " (" + lowest->note + ")";
    line += ", " + ShortDate(seenDate);
    if (const std::optional<Price> drop = history.Drop())
        line += ", down " + FormatPrice(*drop);
    return line;
}

} // namespace folioquest
