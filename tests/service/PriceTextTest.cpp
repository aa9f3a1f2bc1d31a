// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/PriceText.h"

#include <gtest/gtest.h>

using namespace folioquest;

TEST(PriceText, ReadsThePricesTheServiceAndStoresWrite)
{
    struct Case
    {
        const char* text;
        // Amounts are in hundredths; empty means that the text is refused, which differs from a
        // price of zero such as "$0.00".
        std::optional<Price> price;
    };
    // A missing fraction means zero cents and a single digit means tens of cents, so "$7.5" is
    // 750. Commas must mark groups of three digits before the point, which refuses "$1,23.00". A
    // sign may stand on one side of the number, not on both, and text left over refuses the whole
    // price.
    const Case cases[] = {
        { "$12.34", Price { "$", 1234 } },
        { "12.34", Price { "", 1234 } },
        { "  $7.5 ", Price { "$", 750 } },
        { "$0.00", Price { "$", 0 } },
        { "$12", Price { "$", 1200 } },
        { "$1,234.56", Price { "$", 123456 } },
        { "$12,345,678.90", Price { "$", 1234567890 } },
        { "\xC2\xA3"
          "9.99",
            Price { "\xC2\xA3", 999 } }, // £
        { "12,00 \xE2\x82\xAC", std::nullopt }, // a decimal comma is not read as thousands
        { "12.00 \xE2\x82\xAC", Price { "\xE2\x82\xAC", 1200 } }, // € after the number
        { "US$ 3.10", Price { "US$", 310 } },
        { "$\xC2\xA0"
          "4.00",
            Price { "$", 400 } }, // no-break space
        { "", std::nullopt },
        { "$", std::nullopt },
        { "call us", std::nullopt },
        { "-$5.00", std::nullopt },
        { "$-5.00", std::nullopt },
        { "$12.345", std::nullopt },
        { "$12.", std::nullopt },
        { "$.50", std::nullopt },
        { "$1,23.00", std::nullopt },
        { "$1234,567", std::nullopt },
        { "$12.34$", std::nullopt },
        { "$99999999999999999999.00", std::nullopt }, // no overflow
        { "12 34", std::nullopt },
        { "12.34 chf", std::nullopt }, // a code is three capital letters
        { "12.34 CHFX", std::nullopt },
        { "FREE", std::nullopt },
    };
    // The quotes in the message make leading and trailing blanks visible when a case fails.
    for (const Case& c : cases)
        EXPECT_EQ(ParsePrice(c.text), c.price) << '"' << c.text << '"';
}

TEST(PriceText, WritesCentsWithTheSignFirst)
{
    // Cents are padded to two digits, so 5 gives "$0.05", and thousands are written without
    // commas. A Price does not remember where its sign stood, so the euro read after the number is
    // written before it.
    EXPECT_EQ(FormatPrice(Price { "$", 750 }), "$7.50");
    EXPECT_EQ(FormatPrice(Price { "$", 5 }), "$0.05");
    EXPECT_EQ(FormatPrice(Price { "", 123456 }), "1234.56");
    EXPECT_EQ(FormatPrice(*ParsePrice("12.00 \xE2\x82\xAC")),
        "\xE2\x82\xAC"
        "12.00");
}

TEST(PriceText, OtherCurrenciesAreShownAsTheStoreWritesThem)
{
    struct Case
    {
        const char* text;
        Price price;
        const char* shown;
    };
    // A code of three capital letters is written after the number with a space, wherever it was
    // read; a sign such as "US$" goes in front without one. Yen are held in hundredths too, so
    // 1,200 becomes 120000 and shows two decimals.
    const Case cases[] = {
        { "\xE2\x82\xAC"
          "12.34",
            Price { "\xE2\x82\xAC", 1234 },
            "\xE2\x82\xAC"
            "12.34" }, // €
        { "\xC2\xA3"
          "9.99",
            Price { "\xC2\xA3", 999 },
            "\xC2\xA3"
            "9.99" }, // £
        { "12.34 CHF", Price { "CHF", 1234 }, "12.34 CHF" },
        { "CHF 12.34", Price { "CHF", 1234 }, "12.34 CHF" },
        { "12.34CHF", Price { "CHF", 1234 }, "12.34 CHF" },
        { "1,200 JPY", Price { "JPY", 120000 }, "1200.00 JPY" },
        { "15.00 USD", Price { "USD", 1500 }, "15.00 USD" },
        { "US$ 3.10", Price { "US$", 310 }, "US$3.10" },
    };
    for (const Case& c : cases) {
        const std::optional<Price> price = ParsePrice(c.text);
        EXPECT_EQ(price, c.price) << '"' << c.text << '"';
        // A failed EXPECT_EQ does not end the test, so an empty price must be kept from being
        // dereferenced here.
        if (price) {
            EXPECT_EQ(FormatPrice(*price), c.shown) << '"' << c.text << '"';
        }
    }
}
