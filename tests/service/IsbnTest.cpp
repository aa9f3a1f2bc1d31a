// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// ISBNs as people and scanners write them, read into thirteen digits or told apart as bad; and the book
// service's more lenient reading of the same.
#include "service/Isbn.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace folioquest;

namespace {

using Verdict = IsbnReading::Verdict;

struct IsbnCase
{
    const char* pszText;
    Verdict verdict;
    const char* pszIsbn13;
};

const IsbnCase kIsbns[] = {
    { "9780262033848", Verdict::Valid, "9780262033848" },
    { "978-0-262-03384-8", Verdict::Valid, "9780262033848" },
    { " 978 0 262 03384 8\r\n", Verdict::Valid, "9780262033848" },
    { "0262033844", Verdict::Valid, "9780262033848" },
    { "0-262-03384-4", Verdict::Valid, "9780262033848" },
    { "080442957X", Verdict::Valid, "9780804429573" },
    { "0-8044-2957-x", Verdict::Valid, "9780804429573" },
    { "9791032305690", Verdict::Valid, "9791032305690" },
    { "9780262033849", Verdict::BadCheckDigit, "" },
    { "0262033845", Verdict::BadCheckDigit, "" },
    { "0804429579", Verdict::BadCheckDigit, "" },
    // Thirteen digits of another kind of product, or an X where none can be.
    { "4006381333931", Verdict::NotIsbn, "" },
    { "978026203384X", Verdict::NotIsbn, "" },
    { "X262033844", Verdict::NotIsbn, "" },
    { "978--0262033848", Verdict::NotIsbn, "" },
    { "-9780262033848", Verdict::NotIsbn, "" },
    { "978026203384", Verdict::NotIsbn, "" },
    { "97802620338481", Verdict::NotIsbn, "" },
    { "algebra", Verdict::NotIsbn, "" },
    { "", Verdict::NotIsbn, "" },
};

} // namespace

TEST(Isbn, ReadsIsbn13And10WithHyphensSpacesAndX)
{
    for (const IsbnCase& c : kIsbns)
        EXPECT_EQ(ReadIsbn(c.pszText), (IsbnReading { c.verdict, c.pszIsbn13 })) << c.pszText;
}

TEST(Isbn, ScannerInputWithAndWithoutAddOns)
{
    const IsbnCase kScans[] = {
        { "9780262033848", Verdict::Valid, "9780262033848" },
        // A 5-digit add-on (a price) and a 2-digit one, as scanners type them, run on or a space apart.
        { "978026203384851999", Verdict::Valid, "9780262033848" },
        { "9780262033848 51999", Verdict::Valid, "9780262033848" },
        { "978026203384812", Verdict::Valid, "9780262033848" },
        { "0262033844", Verdict::Valid, "9780262033848" },
        { "978026203384951999", Verdict::BadCheckDigit, "" },
        { "9780262033849", Verdict::BadCheckDigit, "" },
        // An add-on on some other product's barcode, and digits of no known length.
        { "400638133393151999", Verdict::NotIsbn, "" },
        { "9780262033848123", Verdict::NotIsbn, "" },
        { "algebra 2", Verdict::NotIsbn, "" },
    };
    for (const IsbnCase& c : kScans)
        EXPECT_EQ(ReadScannedIsbn(c.pszText), (IsbnReading { c.verdict, c.pszIsbn13 })) << c.pszText;
}

TEST(Isbn, CheckDigitOfKnownBooks)
{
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
    for (const auto& c : cases)
        EXPECT_EQ(NormaliseIsbn(c.typed), c.expected) << c.typed;
}

TEST(Isbn, ThirteenDigitsAreANumberThatOrdersAsTheTextDoes)
{
    EXPECT_EQ(IsbnNumber("9780262033848"), 9780262033848u);
    EXPECT_EQ(IsbnNumber("0000000000017"), 17u);
    EXPECT_LT(*IsbnNumber("0999999999999"), *IsbnNumber("9780000000002"));
    for (const char* other : { "978026203384", "97802620338481", "978-026203384", "978026203384X", "" })
        EXPECT_EQ(IsbnNumber(other), std::nullopt) << other;
}
