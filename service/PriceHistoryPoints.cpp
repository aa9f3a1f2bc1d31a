// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PriceHistoryPoints.h"

#include <algorithm>

namespace folioquest {

// Flattens a book's looks into points to draw or list, and finds the cheapest of them.
// HistoryPoints takes the lowest counted offer per look and condition, then keeps one currency,
// which is what lets LowestPoint compare bare cents. The looks must come oldest first, because the
// last point decides the currency.
std::vector<HistoryPoint> HistoryPoints(const std::vector<RecordedLook>& looks, const PriceRules& rules)
{
    std::vector<HistoryPoint> points;
    for (const RecordedLook& look : looks)
        for (const Condition condition :
            { Condition::New, Condition::Used, Condition::Rental, Condition::Other })
            if (const std::optional<std::size_t> lowest = LowestOfCondition(look.offers, rules, condition)) {
                const SeenOffer& offer = look.offers[*lowest];
                // The price is read without a test, so LowestOfCondition must return the index of
                // a priced offer.
                points.push_back({ look.seen, condition, *offer.price, offer.store });
            }
    if (!points.empty()) {
        // A copy, not a reference: erase_if moves the points about while the lambda still compares
        // with it.
        const std::string strCurrency = points.back().price.currency;
        std::erase_if(points,
            [&strCurrency](const HistoryPoint& point) { return point.price.currency != strCurrency; });
    }
    return points;
}

std::optional<std::size_t> LowestPoint(const std::vector<HistoryPoint>& points)
{
    std::optional<std::size_t> lowest;
    // Only a strictly lower price replaces the choice, so of 500, 450, 450 index 1 wins.
    for (std::size_t i = 0; i < points.size(); ++i)
        if (!lowest || points[i].price.cents < points[*lowest].price.cents)
            lowest = i;
    return lowest;
}

const char* ConditionName(Condition condition)
{
    switch (condition) {
    case Condition::New:
        return "New";
    case Condition::Used:
        return "Used";
    case Condition::Rental:
        return "Rental";
    case Condition::Other:
        break;
    }
    return "Other";
}

} // namespace folioquest
