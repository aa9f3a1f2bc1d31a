// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/SpokenText.h"

#include <gtest/gtest.h>

using namespace folioquest;

namespace {

// Checks, sentence by sentence, the spoken texts for search results, an opened book and the saved
// list. A book row is one text of four lines, and the title and author in the sentences are taken
// from it; the offers come in separately through Offers(). The expected strings pin singular and
// plural as well as what is left out when a part is empty.
const std::string kSpivak
    = "Calculus, Fourth Edition\nBy: Michael Spivak\nPublish Date: 2008\nISBN: 9780914098911\n";

// Marks the details as readable, so that an empty list here means a book without offers.
BookDetails Offers(std::vector<BookOffer> offers)
{
    BookDetails details;
    details.readable = true;
    details.offers = std::move(offers);
    return details;
}

} // namespace

TEST(SpokenText, SearchResults)
{
    const struct
    {
        // A known total wins over the rows of the page: the first case has 10 rows but says 11.
        std::optional<std::uint32_t> found;
        std::size_t nRows;
        std::uint32_t nPage, nPages;
        const char* pszSpoken;
    } cases[] = {
        { 11, 10, 1, 2, "11 books found, page 1 of 2" },
        { 1, 1, 1, 1, "1 book found, page 1 of 1" },
        // A service that does not say how many it found: the books of this page.
        { std::nullopt, 10, 2, 3, "10 books on page 2 of 3" },
        { std::nullopt, 1, 1, 1, "1 book on page 1 of 1" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(SearchResultsSpoken(c.found, c.nRows, c.nPage, c.nPages), c.pszSpoken);
}

TEST(SpokenText, OpenedBookWithItsFirstOffer)
{
    const BookOffer rental { "Rental", "Ivy Lane Textbooks", "$17.00", "http://x/1" };
    const BookOffer used { "Used", "Blue Heron Books", "$40.00", "http://x/2" };
    EXPECT_EQ(BookDetailsSpoken(kSpivak, Offers({ rental, used })),
        "Calculus, Fourth Edition by Michael Spivak, 2 offers, the first $17.00 (Rental) at Ivy Lane "
        "Textbooks");
    // An empty condition drops its brackets too.
    EXPECT_EQ(BookDetailsSpoken(kSpivak, Offers({ { "", "Shop", "$5.00", "" } })),
        "Calculus, Fourth Edition by Michael Spivak, 1 offer, the first $5.00 at Shop");
    EXPECT_EQ(
        BookDetailsSpoken(kSpivak, Offers({})), "Calculus, Fourth Edition by Michael Spivak, no offers");
    // A row without an author says no "by".
    EXPECT_EQ(BookDetailsSpoken("Anonymous Notes\nBy: \nPublish Date: \nISBN: 1\n", Offers({})),
        "Anonymous Notes, no offers");
}

TEST(SpokenText, SavedListAndListNames)
{
    // The summary already holds the count, so the number passed is spoken only when the summary is
    // empty, as in "2 books" below. The full stop of the empty list's notice is dropped.
    EXPECT_EQ(SavedListSpoken(3, "3 books; lowest new or used prices total $120.50"),
        "My List, 3 books; lowest new or used prices total $120.50");
    EXPECT_EQ(SavedListSpoken(1, "1 book; prices are not remembered"),
        "My List, 1 book; prices are not remembered");
    EXPECT_EQ(SavedListSpoken(2, ""), "My List, 2 books");
    EXPECT_EQ(SavedListSpoken(0, "My List is empty."), "My List is empty");

    EXPECT_EQ(OffersListName(kSpivak), "Offers for Calculus, Fourth Edition");
    EXPECT_EQ(OffersListName(""), "Offers");
}
