// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/BookRow.h"

#include <gtest/gtest.h>

using namespace folioquest;

TEST(BookRow, FourLinesEachEndedByLineFeed)
{
    EXPECT_EQ(MakeBookRow("Calculus", "Spivak", "1967", "0914098896"),
        "Calculus\nBy: Spivak\nPublish Date: 1967\nISBN: 0914098896\n");
    EXPECT_EQ(MakeBookRow("", "", "", ""), "\nBy: \nPublish Date: \nISBN: \n");
}

TEST(BookRow, ExtractIsbn)
{
    const struct
    {
        const char* row;
        std::optional<std::string> isbn;
    } cases[] = {
        { "Calculus\nBy: Spivak\nPublish Date: 1967\nISBN: 0914098896\n", "0914098896" },
        { "\nBy: \nPublish Date: \nISBN: \n", "" },
        // Without the closing line feed nothing is cut off.
        { "T\nISBN: 123", "123" },
        // The first occurrence counts.
        { "ISBN: 1\nISBN: 2\n", "1\nISBN: 2" },
        // A message row names no book.
        { "No results were found.", std::nullopt },
        { "Service busy", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExtractIsbn(c.row), c.isbn) << c.row;
}
