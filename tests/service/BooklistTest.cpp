// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// Booklists as instructors publish them: ISBNs anywhere in the lines of a text, or in the ISBN column of a
// CSV file (the saved list's own export among them).
#include "service/Booklist.h"
#include "TestData.h"
#include "service/BookRow.h"
#include "service/FileBytes.h"
#include "service/ListExport.h"

#include <gtest/gtest.h>

using namespace folioquest;

namespace {

using Verdict = IsbnReading::Verdict;

BooklistEntry Valid(std::size_t nLine, std::string text, std::string isbn13)
{
    return { nLine, std::move(text), { Verdict::Valid, std::move(isbn13) } };
}

BooklistEntry Bad(std::size_t nLine, std::string text)
{
    return { nLine, std::move(text), { Verdict::BadCheckDigit, {} } };
}

std::vector<BooklistEntry> ReadFixture(const char* pszName)
{
    const std::optional<std::string> text = ReadFileBytes(TestDataPath("service", pszName));
    EXPECT_TRUE(text) << pszName;
    return ReadBooklist(text.value_or(std::string()));
}

} // namespace

TEST(Booklist, AnInstructorsTextGivesEveryIsbnWithItsLine)
{
    // Hyphens, spaces, an ISBN-10 in groups, two on one line, a misprint, a repeat, an unknown one; years,
    // prices, a room and a phone number are no ISBNs.
    EXPECT_EQ(ReadFixture("booklist.txt"),
        (std::vector<BooklistEntry> { Valid(3, "978-0-13-181629-9", "9780131816299"),
            Valid(4, "0 13 110362 8", "9780131103627"), Valid(6, "0321295358", "9780321295354"),
            Valid(6, "978 0 465 02656 2", "9780465026562"), Bad(7, "978-0-13-181629-8"),
            Valid(8, "9780131816299", "9780131816299"), Valid(9, "9780000000095", "9780000000095") }));
}

TEST(Booklist, ACsvWithAnIsbnColumnIsReadInThatColumnOnly)
{
    // The barcode column holds a 13-digit number too; a quoted title runs over two lines.
    EXPECT_EQ(ReadFixture("booklist-isbn-column.csv"),
        (std::vector<BooklistEntry> { Valid(2, "978-0-13-181629-9", "9780131816299"),
            Valid(3, "9780131103627", "9780131103627"), Bad(5, "9780131103628") }));
}

TEST(Booklist, LinesOfPastedText)
{
    struct Case
    {
        const char* pszText;
        std::vector<BooklistEntry> entries;
    };
    const Case kCases[] = {
        { "", {} },
        { "9780131816299\r\n080442957x\n",
            { Valid(1, "9780131816299", "9780131816299"), Valid(2, "080442957x", "9780804429573") } },
        // An ISBN-10's final X set apart like its other groups.
        { "0-8044-2957-X; 0 8044 2957 x.",
            { Valid(1, "0-8044-2957-X", "9780804429573"), Valid(1, "0 8044 2957 x", "9780804429573") } },
        // Two ISBNs a space apart are two, not one number.
        { "9780131816299 9780131103627",
            { Valid(1, "9780131816299", "9780131816299"), Valid(1, "9780131103627", "9780131103627") } },
        { "0131816292 0131103628",
            { Valid(1, "0131816292", "9780131816299"), Valid(1, "0131103628", "9780131103627") } },
        // Digits that run into a word, other products' barcodes, and too many digits are no ISBNs.
        { "9780131816299th 4006381333931 97801318162990", {} },
        { "ISBN:9780131816299.", { Valid(1, "9780131816299", "9780131816299") } },
        { "\xEF\xBB\xBFIsbn,Title\n0131816292,Topology\n", { Valid(2, "0131816292", "9780131816299") } },
        // A header that names no ISBN column: the lines are read whole.
        { "Title,Code\nTopology,978-0-13-181629-9\n", { Valid(2, "978-0-13-181629-9", "9780131816299") } },
        // ISBN-10 and ISBN-13 columns of one row name one book.
        { "ISBN-10\tISBN-13\n0131816292\t9780131816299\n", { Valid(2, "0131816292", "9780131816299") } },
    };
    for (const Case& c : kCases)
        EXPECT_EQ(ReadBooklist(c.pszText), c.entries) << c.pszText;
}

TEST(Booklist, TheSavedListsOwnExportGivesBackItsBooks)
{
    const std::vector<std::string> books
        = { MakeBookRow("Topology", "James R. Munkres", "2000", "9780131816299"),
              MakeBookRow("Calculus, \"Early\"", "James Stewart", "2015", "9781285741550"),
              MakeBookRow("Store link 9780000000095", "A", "2001", "9780131103627") };
    std::vector<std::optional<PriceHistory>> histories(books.size());
    PriceHistory seen;
    seen.latest.lowest
        = SeenOffer { "North", "New", "$90.00", Price { "$", 9000 }, "https://n.example/9780000000095" };
    histories[0] = seen;
    const std::vector<BooklistEntry> entries = ReadBooklist(SavedListCsv(books, histories));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0], Valid(2, "9780131816299", "9780131816299"));
    EXPECT_EQ(entries[1], Valid(3, "9781285741550", "9781285741550"));
    EXPECT_EQ(entries[2], Valid(4, "9780131103627", "9780131103627"));
}
