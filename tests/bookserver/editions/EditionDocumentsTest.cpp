// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bookserver/editions/EditionDocuments.h"

#include <gtest/gtest.h>

using namespace folioquest;

// Checks how the lowest price of an edition is picked from its offers and how editions are written
// as XML. LowestNewOrUsed relies on offers sorted cheapest first and returns the first one that
// fits, as text with its currency. The documents take that price as given.
TEST(EditionDocuments, TheLowestIsTheFirstNewOrUsedOfferWithAPriceAndItsCurrency)
{
    // The store is the same throughout, since only the note and the price decide.
    const auto offer = [](const char* note, const char* price) {
        return Offer { "s", "Store", note, price };
    };
    const struct
    {
        std::vector<Offer> cheapestFirst;
        std::optional<std::string> lowest;
    } cases[] = {
        { {}, std::nullopt },
        { { offer("Rental", "$5.00"), offer("Used", "$24.00"), offer("New", "$80.00") }, "$24.00" },
        { { offer("Rent", "$5.00"), offer("Like new", "$30.00") }, "$30.00" },
        { { offer("Brand New", "$31.00") }, "$31.00" },
        { { offer("Rental", "$5.00"), offer("", "$6.00"), offer("Refurbished", "$7.00") }, std::nullopt },
        // Prices no offer can have, or without a currency, are never the lowest.
        { { offer("Used", "$0.00"), offer("Used", "12.00"), offer("Used", "call us"), offer("New", "€9.00") },
            "€9.00" },
    };
    // Notes count when they contain new or used in either case, so "Like new" fits, while
    // "Rental", "Refurbished" and an empty note are passed over.
    for (const auto& c : cases)
        EXPECT_EQ(LowestNewOrUsed(c.cheapestFirst), c.lowest) << c.cheapestFirst.size();
}

TEST(EditionDocuments, EmptyAnswersAreAnEmptyResultsElement)
{
    const std::string empty = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<results/>\n";
    EXPECT_EQ(EditionsDocument({}), empty);
    EXPECT_EQ(LowestDocument({}), empty);
    // The title holds the characters XML has to escape, and the empty authors leave no trace in
    // the expected text.
    OtherEdition edition { Book { "9780000010018", "A <B> & \"C\"", "", "2016" }, "other market" };
    EXPECT_EQ(EditionsDocument({ ListedEdition { edition, "$1.00" } }),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<results><edition><isbn>9780000010018</isbn>"
        "<title>A &lt;B&gt; &amp; &quot;C&quot;</title><published>2016</published><relation>other "
        "market</relation>"
        "<lowest>$1.00</lowest></edition></results>\n");
}
