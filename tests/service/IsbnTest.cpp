// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// ISBNs as people and scanners write them, read into thirteen digits or told apart as bad.
#include "service/Isbn.h"

#include <gtest/gtest.h>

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
