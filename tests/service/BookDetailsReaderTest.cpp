// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/BookDetailsReader.h"
#include "TestData.h"

#include <gtest/gtest.h>

using namespace folioquest;

// A message leaves the cover unset, std::nullopt, which is a different result from the empty
// string that stands for a cover without an address.
TEST(BookDetailsReader, MessageAloneIsTheOnlyRow)
{
    const BookDetails details = ReadBookDetailsFile(TestDataPath("service", "details-message.xml"));
    EXPECT_TRUE(details.readable);
    EXPECT_EQ(details.messageRow, "No results were found.");
    EXPECT_EQ(details.coverAddress, std::nullopt);
    EXPECT_TRUE(details.offers.empty());
}

TEST(BookDetailsReader, CoverWithoutOffers)
{
    // With no message and no offers the cover address is still reported, so an empty offer list
    // does not mean that nothing was read.
    const BookDetails details = ReadBookDetailsFile(TestDataPath("service", "details-no-offers.xml"));
    EXPECT_EQ(details.messageRow, std::nullopt);
    EXPECT_EQ(details.coverAddress, "http://127.0.0.1:8480/covers/9780030105678.jpg");
    EXPECT_TRUE(details.offers.empty());
}

TEST(BookDetailsReader, MissingCoverIsAnEmptyAddress)
{
    const BookDetails details = ReadBookDetailsFile(TestDataPath("service", "details-no-cover.xml"));
    EXPECT_EQ(details.messageRow, std::nullopt);
    EXPECT_EQ(details.coverAddress, "");
}

TEST(BookDetailsReader, OffersInOrder)
{
    const BookDetails details = ReadBookDetailsFile(TestDataPath("service", "details-offers.xml"));
    // The loop below indexes three offers, so a shorter list has to end the test here.
    ASSERT_EQ(details.offers.size(), 3u);
    // PriceCell puts the price first and the note in brackets after it: "12.50" and "New" give
    // "12.50 (New)". An empty note keeps its brackets, as in "8.00 ()".
    const struct
    {
        const char* store;
        const char* priceCell;
        const char* link;
    } expected[] = {
        { "Campus Books", "12.50 (New)", "https://campus.example/buy?isbn=9780030105678&ref=fq" },
        { "Second Hand Shelf", "8.00 ()", "https://shelf.example/b/1" },
        { "Texts & More", "9.99 (Used - good)", "https://texts.example/9780030105678" },
    };
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(details.offers[i].store, expected[i].store);
        EXPECT_EQ(PriceCell(details.offers[i]), expected[i].priceCell);
        EXPECT_EQ(details.offers[i].link, expected[i].link);
    }
    EXPECT_EQ(details.offers[0].note, "New");
    EXPECT_EQ(details.offers[0].price, "12.50");
}

TEST(BookDetailsReader, OddShapesNeverFail)
{
    // The empty o element gives no offer, which leaves two of the three. The first of these has no
    // price, so its cell is " (New)" with the leading space kept. The second has no s element, so
    // its store is empty, and the loose text between its elements does not disturb the price or
    // link.
    const BookDetails details = ReadBookDetailsDocument("<results><m>OK</m><i/><c><x/></c>"
                                                        "<!-- no offer --><o/>"
                                                        "<o><n>New</n><s>Only store</s></o>"
                                                        "<o><n>N</n>text<p>1.00</p><l>L</l></o></results>");
    EXPECT_TRUE(details.readable);
    EXPECT_EQ(details.coverAddress, ""); // an element, but no character data
    ASSERT_EQ(details.offers.size(), 2u);
    EXPECT_EQ(details.offers[0].store, "Only store");
    EXPECT_EQ(PriceCell(details.offers[0]), " (New)");
    EXPECT_EQ(details.offers[1].store, "");
    EXPECT_EQ(details.offers[1].price, "1.00");
    EXPECT_EQ(details.offers[1].link, "L");
}

TEST(BookDetailsReader, UnreadableDocumentsGiveNothing)
{
    // A file that cannot be parsed and a file that does not exist end the same way: readable is
    // false and the other fields stay unset or empty.
    for (const char* name : { "not-xml.xml", "does-not-exist.xml" }) {
        const BookDetails details = ReadBookDetailsFile(TestDataPath("service", name));
        EXPECT_FALSE(details.readable) << name;
        EXPECT_EQ(details.messageRow, std::nullopt);
        EXPECT_EQ(details.coverAddress, std::nullopt);
        EXPECT_TRUE(details.offers.empty());
    }
    // This document is well formed but its root is not results. It counts as readable and still
    // gives no cover address, so readable alone does not tell that details were found.
    const BookDetails noResults = ReadBookDetailsDocument("<answer><m>x</m><a/><c>u</c></answer>");
    EXPECT_TRUE(noResults.readable);
    EXPECT_EQ(noResults.coverAddress, std::nullopt);
}
