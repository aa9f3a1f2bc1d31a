// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "TempDir.h"
#include "bookserver/catalogue/Catalogue.h"
#include "bookserver/import/CatalogueSources.h"
#include "service/Isbn.h"
#include "service/SqliteHandles.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>

// The shipped textbooks, built the way the server builds them on first start (covers aside: those are
// checked by the cover tests and the program test).
class ShippedCatalogueTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_pDir = new TempDir;
        folioquest::EnsureCatalogue(*s_pDir / "catalogue.sqlite", std::nullopt, {});
    }
    static void TearDownTestSuite()
    {
        delete s_pDir;
        s_pDir = nullptr;
    }

    // Rows of a query on the built file, each as its column texts.
    static std::vector<std::vector<std::string>> Rows(const char* sql)
    {
        sqlite3* raw = nullptr;
        sqlite3_open_v2((*s_pDir / "catalogue.sqlite").string().c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
        folioquest::SqliteConnection db(raw);
        auto statement = folioquest::PrepareStatement(db.get(), sql);
        std::vector<std::vector<std::string>> rows;
        while (sqlite3_step(statement.get()) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(statement.get()); ++i)
                row.push_back(folioquest::ColumnText(statement.get(), i));
            rows.push_back(row);
        }
        return rows;
    }

    static TempDir* s_pDir;
};

TempDir* ShippedCatalogueTest::s_pDir = nullptr;

TEST_F(ShippedCatalogueTest, HoldsAtLeast300BooksWithValidUniqueIsbns)
{
    const auto books = Rows("SELECT isbn, title, authors, published FROM books");
    EXPECT_GE(books.size(), 300u);
    std::set<std::string> isbns;
    std::set<std::string> titles;
    for (const auto& book : books) {
        EXPECT_TRUE(folioquest::IsValidIsbn13(book[0])) << book[0] << " " << book[1];
        isbns.insert(book[0]);
        titles.insert(book[1]);
        EXPECT_FALSE(book[1].empty());
        EXPECT_FALSE(book[2].empty()) << book[1];
        EXPECT_TRUE(std::regex_match(book[3], std::regex("(19|20)[0-9]{2}"))) << book[1] << ": " << book[3];
    }
    EXPECT_EQ(isbns.size(), books.size());
    EXPECT_EQ(titles.size(), books.size()) << "two books share a title";
    EXPECT_EQ(folioquest::ReadCatalogueStamp(*s_pDir / "catalogue.sqlite").kind, "shipped");
}

TEST_F(ShippedCatalogueTest, EveryBookHasThreeToEightOffersFromDistinctStores)
{
    EXPECT_GE(Rows("SELECT slug FROM stores").size(), 6u);
    const auto counts = Rows("SELECT b.isbn, count(o.book_id), count(DISTINCT o.store) FROM books AS b"
                             " LEFT JOIN offers AS o ON o.book_id = b.id GROUP BY b.id");
    for (const auto& row : counts) {
        const int offers = std::stoi(row[1]);
        EXPECT_GE(offers, 3) << row[0];
        EXPECT_LE(offers, 8) << row[0];
        EXPECT_EQ(row[1], row[2]) << row[0] << " has two offers from one store";
    }
    std::map<std::string, int> notes;
    const std::regex price(R"(\$[1-9][0-9]*\.[0-9]{2})");
    for (const auto& row : Rows("SELECT note, price FROM offers")) {
        ++notes[row[0]];
        EXPECT_TRUE(std::regex_match(row[1], price)) << row[1];
    }
    EXPECT_EQ(notes.size(), 3u);
    EXPECT_GT(notes["New"], 0);
    EXPECT_GT(notes["Used"], 0);
    EXPECT_GT(notes["Rental"], 0);
}

TEST_F(ShippedCatalogueTest, WellKnownTextbooksAreFound)
{
    folioquest::CCatalogue catalogue(*s_pDir / "catalogue.sqlite");
    const struct
    {
        const char* keywords;
        const char* firstTitle;
    } cases[] = {
        { "cormen", "Introduction to Algorithms" },
        { "sicp", nullptr },
        { "structure interpretation", "Structure and Interpretation of Computer Programs, Second Edition" },
        { "0-262-51087-1", "Structure and Interpretation of Computer Programs, Second Edition" },
        { "campbell biology", "Campbell Biology" },
        { "gödel escher", "Gödel, Escher, Bach: An Eternal Golden Braid" },
    };
    for (const auto& c : cases) {
        const auto page = catalogue.Search(c.keywords, 1);
        if (!c.firstTitle) {
            EXPECT_TRUE(page.books.empty()) << c.keywords;
            continue;
        }
        ASSERT_FALSE(page.books.empty()) << c.keywords;
        EXPECT_EQ(page.books[0].title.rfind(c.firstTitle, 0), 0u)
            << c.keywords << " -> " << page.books[0].title;
    }
}

TEST_F(ShippedCatalogueTest, IsRebuiltOnlyWhenTheShippedDataChanged)
{
    const auto path = *s_pDir / "catalogue.sqlite";
    EXPECT_EQ(folioquest::EnsureCatalogue(path, std::nullopt, {}), "");
    EXPECT_EQ(folioquest::ReadCatalogueStamp(path).version, folioquest::ShippedDataVersion());
}
