// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PriceLine.h"

namespace folioquest {

std::string PriceLine(const PriceHistory& history, const CalendarDate& seenDate, const PriceRules& rules)
{
    const std::optional<SeenOffer>& lowest = history.latest.lowest;
    if (!lowest || !lowest->price) {
        if (!history.latest.bUncountedPrices)
            return "No price seen, " + ShortDate(seenDate);
        return "No " + CountedConditionsText(rules) + " price seen"
            + (rules.leftOutStores.empty() ? "" : " at the stores counted") + ", " + ShortDate(seenDate);
    }
    const Condition condition = ConditionOf(lowest->note);
    std::string line = "Lowest seen: " + FormatPrice(*lowest->price);
    if (condition != Condition::Other)
        line += std::string(" ") + ConditionWord(condition);
    line += " at " + lowest->store;
    if (condition == Condition::Other && !lowest->note.empty())
        line += " (" + lowest->note + ")";
    line += ", " + ShortDate(seenDate);
    if (const std::optional<Price> drop = history.Drop())
        line += ", down " + FormatPrice(*drop);
    return line;
}

} // namespace folioquest
