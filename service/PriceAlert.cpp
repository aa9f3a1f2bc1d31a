// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PriceAlert.h"

#include "LocalDate.h"

namespace folioquest {

namespace {

bool Below(const Price& price, const Price& than)
{
    return price.currency == than.currency && price.cents < than.cents;
}

bool AtMost(const Price& price, const Price& than)
{
    return price.currency == than.currency && price.cents <= than.cents;
}

} // namespace

PriceAlert DecidePriceAlert(const PriceAlertFacts& facts)
{
    if (!facts.now)
        return PriceAlert::None;
    const Price& now = *facts.now;
    // Only a fall is news: a rise, the same price or a price in another currency is not.
    if (facts.previous && !Below(now, *facts.previous))
        return PriceAlert::None;
    if (facts.notifiedPrice && *facts.notifiedPrice == now && facts.notifiedDay == facts.today)
        return PriceAlert::None;
    if (facts.target && AtMost(now, *facts.target)
        && (!facts.bLookedBefore || !facts.previous || !AtMost(*facts.previous, *facts.target)))
        return PriceAlert::Target;
    if (facts.lowestBefore && Below(now, *facts.lowestBefore))
        return PriceAlert::Lowest;
    return PriceAlert::None;
}

std::int64_t DayNumber(std::int64_t unixSeconds)
{
    const CalendarDate date = LocalDate(unixSeconds);
    return std::int64_t(date.year) * 10000 + date.month * 100 + date.day;
}

} // namespace folioquest
