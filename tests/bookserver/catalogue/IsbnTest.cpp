// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bookserver/catalogue/Isbn.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using folioquest::Isbn13CheckDigit;
using folioquest::IsbnNumber;
using folioquest::IsValidIsbn13;
using folioquest::NormaliseIsbn;

// Checks the ISBN helpers from the bottom up: the check digit is computed from twelve digits,
// validity compares it with the thirteenth, and normalising turns typed forms into thirteen plain
// digits or nothing. The last test turns such text into a number that can stand in for it when
// sorting.
TEST(Isbn, CheckDigitOfKnownBooks)
{
    // Digits are weighted 1 and 3 in turn: here they add up to 92, and 8 more reaches the next
    // multiple of ten.
    EXPECT_EQ(Isbn13CheckDigit("978026203384"), '8');
    EXPECT_EQ(Isbn13CheckDigit("978013110362"), '7');
    EXPECT_EQ(Isbn13CheckDigit("978030640615"), '7');
    EXPECT_EQ(Isbn13CheckDigit("979000000000"), '1');
    // A weighted sum that is already a multiple of ten gives 0, not ':' (ten).
    EXPECT_EQ(Isbn13CheckDigit("978000000004"), '0');
}

TEST(Isbn, Validity)
{
    EXPECT_TRUE(IsValidIsbn13("9780262033848"));
    EXPECT_FALSE(IsValidIsbn13("9780262033847"));
    EXPECT_FALSE(IsValidIsbn13("978026203384"));
    EXPECT_FALSE(IsValidIsbn13("97802620338488"));
    // The length is right at thirteen characters, so this one has to fail on the X alone.
    EXPECT_FALSE(IsValidIsbn13("978026203384X"));
}

TEST(Isbn, NormalisesEveryWayAnIsbnIsTyped)
{
    const struct
    {
        const char* typed;
        std::optional<std::string> expected;
    } cases[] = {
        { "9780262033848", "9780262033848" },
        { "978-0-262-03384-8", "9780262033848" },
        { "978 0 262 03384 8", "9780262033848" },
        { "0262033844", "9780262033848" }, // ISBN-10 of the same book
        { "0-262-03384-4", "9780262033848" },
        { "080442957X", "9780804429573" }, // check character X
        { "080442957x", "9780804429573" },
        { "9780262033847", std::nullopt }, // wrong check digit
        { "0262033845", std::nullopt },
        { "X262033844", std::nullopt }, // X only as the last character
        { "026203384", std::nullopt },
        { "97802620338481", std::nullopt },
        { "", std::nullopt },
        { "----", std::nullopt },
        { "978026203384８", std::nullopt }, // a full-width digit is not a digit
        { "algebra", std::nullopt },
    };
    // An ISBN-10 loses its own check character, gets 978 in front and a new check digit:
    // 080442957X becomes 978080442957, whose weighted sum of 117 gives 3.
    for (const auto& c : cases)
        EXPECT_EQ(NormaliseIsbn(c.typed), c.expected) << c.typed;
}

TEST(Isbn, ThirteenDigitsAreANumberThatOrdersAsTheTextDoes)
{
    EXPECT_EQ(IsbnNumber("9780262033848"), 9780262033848u);
    EXPECT_EQ(IsbnNumber("0000000000017"), 17u);
    // The first number's check digit would be 3, not 9, yet it converts: IsbnNumber looks at the
    // form only, not at validity.
    EXPECT_LT(*IsbnNumber("0999999999999"), *IsbnNumber("9780000000002"));
    for (const char* other : { "978026203384", "97802620338481", "978-026203384", "978026203384X", "" })
        EXPECT_EQ(IsbnNumber(other), std::nullopt) << other;
}
