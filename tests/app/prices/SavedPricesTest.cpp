// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// What a finished price check and a finished booklist tell, whoever asked for them.
#include "app/prices/SavedPrices.h"
#include "app/booklist/BooklistImporter.h"

#include <gtest/gtest.h>

using namespace folioquest;

namespace {

struct CheckCase
{
    int nTotal;
    int nChecked;
    int nFailed;
    bool bCancelled;
    bool bComplete;
    bool bInBox;
    const char* pszSentence;
};

const CheckCase kChecks[] = {
    // Every book checked: said in the window, a success for the command line.
    { 2, 2, 0, false, true, false, "Checked 2 of 2 books." },
    // Books left out are no success and are not passed over in silence.
    { 3, 2, 1, false, false, true, "Checked 2 of 3 books; 1 could not be checked." },
    // Cancel was the student's own: said, not put in a box, but no success for a reader.
    { 27, 5, 0, true, false, false, "Stopped after 5 of 27 books: 5 checked, 0 could not be checked." },
    { 3, 1, 1, true, false, false, "Stopped after 2 of 3 books: 1 checked, 1 could not be checked." },
    // An empty list is checked whole.
    { 0, 0, 0, false, true, false, "Checked 0 of 0 books." },
};

} // namespace

TEST(SavedPricesTest, AFinishedCheckTellsItsReaderTheWindowOrABox)
{
    for (const CheckCase& c : kChecks) {
        SCOPED_TRACE(c.pszSentence);
        CPriceChecker::Outcome outcome;
        outcome.nTotal = c.nTotal;
        outcome.nChecked = c.nChecked;
        outcome.nFailed = c.nFailed;
        outcome.bCancelled = c.bCancelled;
        CPriceChecker::Book book;
        book.strRow = "Calculus\nBy: M. Spivak\n";
        book.strIsbn = "9780914098911";
        book.bChecked = true;
        book.strLine = "Lowest seen: $10.00";
        outcome.books.push_back(book);
        const CSavedPrices::CheckTold told = CSavedPrices::TellCheck(outcome);
        EXPECT_EQ(told.strSentence, c.pszSentence);
        EXPECT_EQ(told.bComplete, c.bComplete);
        EXPECT_EQ(told.bInBox, c.bInBox);
        // The reader hears each book reached, then the summary without its full stop.
        const std::string strSummary(c.pszSentence, std::string(c.pszSentence).size() - 1);
        EXPECT_EQ(told.strReport, "9780914098911 Calculus: Lowest seen: $10.00\n" + strSummary + "\n");
    }
}

TEST(SavedPricesTest, AFinishedBooklistHandsOverItsRowsAndSaysWhetherEveryIsbnWasLookedUp)
{
    BooklistImport import;
    import.nIsbns = 2;
    import.rowsToAdd = { "Calculus\nBy: M. Spivak\nPublish Date: 1994\nISBN: 9780914098911\n" };
    CBooklistImporter::Added added = CBooklistImporter::AddedOf(import);
    EXPECT_EQ(added.rowsToAdd, import.rowsToAdd);
    EXPECT_EQ(added.strSummary, BooklistSummary(import));
    EXPECT_TRUE(added.bComplete);
    for (const auto& [bCancelled, bFailed] : { std::pair { true, false }, std::pair { false, true } }) {
        import.bCancelled = bCancelled;
        import.bFailed = bFailed;
        added = CBooklistImporter::AddedOf(import);
        EXPECT_FALSE(added.bComplete);
        // What was found before the stop is still added.
        EXPECT_EQ(added.rowsToAdd, import.rowsToAdd);
    }
}
