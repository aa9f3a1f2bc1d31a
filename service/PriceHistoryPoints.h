// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A book's price history as points: for every kept look, the lowest counted price of each condition that
// counts. What the history picture draws and its table reads out.
#include "PriceMemory.h"
#include "PriceRules.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace folioquest {

struct HistoryPoint
{
    std::int64_t seen = 0; // seconds since 1970 (UTC)
    Condition condition = Condition::Other;
    Price price;
    std::string store;

    bool operator==(const HistoryPoint&) const = default;
};

// In the order of the looks, and within a look new, used, rental, then offers of no named condition.
// Only points in one currency are given, that of the latest look's point (a history mixing currencies
// has no one scale).
std::vector<HistoryPoint> HistoryPoints(const std::vector<RecordedLook>& looks, const PriceRules& rules);

// The lowest price of all points, the earliest of equal ones; nothing without points.
std::optional<std::size_t> LowestPoint(const std::vector<HistoryPoint>& points);

// "New", "Used", "Rental", "Other": a condition as a heading or a table cell names it.
const char* ConditionName(Condition condition);

} // namespace folioquest
