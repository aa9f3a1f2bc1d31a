// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What counts as a book's price for the student: the conditions they would buy in (new, used, rental) and
// the stores they leave out. The saved list's price line, its drops, the export's lowest price and the
// term's total count only the offers these rules count.
#include "PriceText.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace folioquest {

struct SeenOffer;

enum class Condition { New, Used, Rental, Other };

// The condition an offer's note names: "Rental", "Rent", "For rent" → Rental; "Used", "Used - good",
// "Like new" → Used; "New", "Brand new" → New (in any case); anything else (an empty note) → Other.
Condition ConditionOf(std::string_view note);

// "new", "used", "rental"; "" for Other.
const char* ConditionWord(Condition condition);

struct PriceRules
{
    bool bNew = true;
    bool bUsed = true;
    bool bRental = false;
    std::vector<std::string> leftOutStores; // store names as the service writes them

    bool Counts(Condition condition) const;
    // An offer counts when its condition counts and its store is not left out. An offer whose note names
    // no condition counts only while every condition does: it may be any of them.
    bool Counts(std::string_view store, std::string_view note) const;
    bool CountsEveryOffer() const;

    bool operator==(const PriceRules&) const = default;
};

// Why an offer does not count, for the user: "Not counted: rental", "Not counted: a store left out";
// "" for an offer that counts.
std::string UncountedReason(std::string_view store, std::string_view note, const PriceRules& rules);
// The same for an offer with its price: a price that reads but cannot be an offer's is never counted
// ("Not counted: a price of zero", "Not counted: no currency of ISO 4217").
std::string UncountedReason(
    std::string_view store, std::string_view note, std::string_view price, const PriceRules& rules);

// The conditions that count, for the user: "new or used", "new, used or rental", "rental".
std::string CountedConditionsText(const PriceRules& rules);

// The settings file's form of the conditions: "New,Used".
std::string ConditionsSetting(const PriceRules& rules);
// Reads that form (words in any case, comma or space apart) into rules; nothing for a text naming no
// condition or something else.
std::optional<PriceRules> ReadConditionsSetting(std::string_view text, PriceRules rules);

// The cheapest offer that counts: among counted offers whose price reads as one, in the currency of the
// first of them; the first of equal ones. Nothing when no counted offer has a price.
std::optional<std::size_t> LowestCountedOffer(const std::vector<SeenOffer>& offers, const PriceRules& rules);

// The cheapest counted offer of one condition, with the same currency rule.
std::optional<std::size_t> LowestOfCondition(
    const std::vector<SeenOffer>& offers, const PriceRules& rules, Condition condition);

// The sum of prices per currency, in the order each currency first comes.
std::vector<Price> SumByCurrency(const std::vector<Price>& prices);

} // namespace folioquest
