// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped textbooks' editions as a running server answers them, read by the client's reader.
#include "ServerHarness.h"
#include "bookserver/import/CatalogueSources.h"
#include "service/EditionsDocumentReader.h"

#include <gtest/gtest.h>

using namespace folioquest;

TEST(ShippedEditions, TextbooksShowTheirOtherEditionsWithPrices)
{
    TempDir dir;
    BuildShippedCatalogue(dir / "shipped.sqlite", {});
    CServerHarness server({}, false, nullptr, dir / "shipped.sqlite");
    const auto editions = [&](const std::string& isbn) {
        const EditionsDocumentContents read = ReadEditionsDocumentFile(
            server.Download(EditionsAddress(server.Settings(), isbn), "editions.xml"));
        EXPECT_TRUE(read.problems.empty()) << isbn;
        std::string list;
        for (const EditionListing& edition : read.editions) {
            list += edition.isbn + " " + edition.published + " " + edition.relation + "\n";
            // Every shipped book has new or used offers.
            EXPECT_TRUE(edition.lowest) << edition.isbn;
        }
        return list;
    };
    // Introduction to Algorithms, third edition.
    EXPECT_EQ(editions("9780262033848"),
        "9780262046305 2022 newer edition\n"
        "9780262032933 2001 older edition\n"
        "9780262031417 1990 older edition\n");
    // Artificial Intelligence: A Modern Approach, fourth edition, beside its Global Edition.
    EXPECT_EQ(editions("9780134610993"),
        "9781292401133 2021 other market\n"
        "9780136042594 2009 older edition\n"
        "9780137903955 2003 older edition\n"
        "9780131038059 1995 older edition\n");
}
