// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/PriceAlert.h"

#include <gtest/gtest.h>

using namespace folioquest;

namespace {

// The return type is optional so that a price and std::nullopt can stand in the same places in the
// facts below.
std::optional<Price> Dollars(std::int64_t cents)
{
    return Price { "$", cents };
}

} // namespace

// The cases the scripted sequence of the check does not reach: a first look, a price without a look
// before, other currencies, a target set below an older low.
TEST(PriceAlert, OnlyAFallIsNews)
{
    struct Case
    {
        const char* pszWhat;
        // Filled by position: the price now, the price before, whether there was a look before,
        // the lowest so far, the target, then the price last told of, the day of that and today,
        // both days as yyyymmdd numbers.
        PriceAlertFacts facts;
        PriceAlert expected;
    };
    const std::optional<Price> kEuros = Price { "\xE2\x82\xAC", 2000 };
    // The target is news when the price comes to it, and equal counts: 3000 meets a target of
    // 3000. With 3000 before and 2800 now, both under 3500, it was already met, so only the new
    // low below 3000 is told. At 2900 over a low of 2500 there is nothing to tell. Amounts in
    // different currencies are not compared: 2000 euro cents after 3000 dollar cents is no fall.
    const Case kCases[] = {
        { "no price now", { std::nullopt, Dollars(3000), true, Dollars(3000), Dollars(4000) },
            PriceAlert::None },
        { "first look at the target", { Dollars(3000), std::nullopt, false, std::nullopt, Dollars(3000) },
            PriceAlert::Target },
        { "first look, no target", { Dollars(3000), std::nullopt, false, std::nullopt, std::nullopt },
            PriceAlert::None },
        { "a price after a look without one, at the target",
            { Dollars(3000), std::nullopt, true, std::nullopt, Dollars(3500) }, PriceAlert::Target },
        { "still below the target, lower again",
            { Dollars(2800), Dollars(3000), true, Dollars(3000), Dollars(3500) }, PriceAlert::Lowest },
        { "still below the target, not the lowest",
            { Dollars(2900), Dollars(3000), true, Dollars(2500), Dollars(3500) }, PriceAlert::None },
        { "another currency than before", { kEuros, Dollars(3000), true, Dollars(3000), Dollars(3500) },
            PriceAlert::None },
        { "the target in another currency", { Dollars(2000), Dollars(3000), true, Dollars(2500), kEuros },
            PriceAlert::Lowest },
        { "told of yesterday",
            { Dollars(2000), Dollars(3000), true, Dollars(2000), Dollars(2500), Dollars(2000), 20261213,
                20261214 },
            PriceAlert::Target },
        { "told of another price today",
            { Dollars(2000), Dollars(3000), true, Dollars(2500), std::nullopt, Dollars(2100), 20261214,
                20261214 },
            PriceAlert::Lowest },
    };
    for (const Case& test : kCases)
        EXPECT_EQ(DecidePriceAlert(test.facts), test.expected) << test.pszWhat;
}
