// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PriceLine.h"

namespace folioquest {

namespace {

// "17 Dec", with the year when it is not the year of today's look: "17 Dec 2025".
std::string DayOf(const CalendarDate& date, const CalendarDate& seenDate)
{
    // ShortDate ends in the year, so cutting at the last space leaves day and month.
    const std::string strDate = ShortDate(date);
    return date.year == seenDate.year ? strDate.substr(0, strDate.rfind(' ')) : strDate;
}

} // namespace

// Builds the line in a fixed order: price, condition, store, note, move since the last price,
// lowest price seen.
std::string PriceLine(const PriceHistory& history, const CalendarDate& seenDate, const PriceRules& rules)
{
    const std::optional<SeenOffer>& lowest = history.latest.lowest;
    if (!lowest || !lowest->price) {
        // Without uncounted prices the plain text is enough; with them the line names the
        // conditions counted, and mentions stores when the rules leave some out.
        if (!history.latest.bUncountedPrices)
            return "No price seen, " + ShortDate(seenDate);
        return "No " + CountedConditionsText(rules) + " price seen"
            + (rules.leftOutStores.empty() ? "" : " at the stores counted") + ", " + ShortDate(seenDate);
    }
    const Condition condition = ConditionOf(lowest->note);
    std::string line = FormatPrice(*lowest->price);
    if (condition != Condition::Other)
        line += std::string(" ") + ConditionWord(condition);
    line += " at " + lowest->store;
    // The note stands in for the condition word when the condition is Other.
    if (condition == Condition::Other && !lowest->note.empty())
        line += " (" + lowest->note + ")";
    // A move is within one condition: it says which.
    const std::string strFrom = condition == Condition::Other
        ? std::string(" from its last price")
        : std::string(" from its last ") + ConditionWord(condition) + " price";
    // A drop is asked for first and a rise only without one; with neither, no move is written.
    if (const std::optional<Price> drop = history.Drop())
        line += ", down " + FormatPrice(*drop) + strFrom;
    else if (const std::optional<Price> rise = history.Rise())
        line += ", up " + FormatPrice(*rise) + strFrom;
    // Added only when strictly lower and in the same currency, since cents of two currencies do
    // not compare: 2400 against 2400 adds nothing, 2399 does.
    if (const std::optional<PriceLook>& low = history.lowestSeen; low && low->lowest && low->lowest->price
        && low->lowest->price->currency == lowest->price->currency
        && low->lowest->price->cents < lowest->price->cents)
        line += " \u00B7 lowest " + FormatPrice(*low->lowest->price) + " on "
            + DayOf(LocalDate(low->seen), seenDate);
    return line;
}

} // namespace folioquest
