// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "TempDir.h"
#include "bookserver/catalogue/Catalogue.h"
#include "bookserver/import/CatalogueSources.h"
#include "service/Isbn.h"
#include "service/PriceText.h"
#include "service/SqliteHandles.h"

#include <gtest/gtest.h>

#include <algorithm>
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

namespace {

std::int64_t Cents(const std::string& price)
{
    const std::optional<folioquest::Price> parsed = folioquest::ParsePrice(price);
    EXPECT_TRUE(parsed && parsed->currency == "$") << price;
    return parsed ? parsed->cents : 0;
}

// What buying the books at the stores chosen costs, shipping included.
std::int64_t PlanCost(const std::vector<std::pair<std::string, std::int64_t>>& chosen,
    const std::map<std::string, folioquest::ShippingTerms>& terms)
{
    std::map<std::string, std::pair<std::int64_t, int>> byStore; // subtotal, books
    for (const auto& [store, cents] : chosen) {
        byStore[store].first += cents;
        ++byStore[store].second;
    }
    std::int64_t total = 0;
    for (const auto& [store, bought] : byStore) {
        const folioquest::ShippingTerms& t = terms.at(store);
        total += bought.first;
        if (t.freeOver.empty() || bought.first < Cents(t.freeOver))
            total += Cents(t.shipping) + Cents(t.perBook) * (bought.second - 1);
    }
    return total;
}

} // namespace

TEST_F(ShippedCatalogueTest, EveryStoreShipsWithTermsThatMakeTheCheapestOfferNotTheCheapestPlan)
{
    folioquest::CCatalogue catalogue(*s_pDir / "catalogue.sqlite");
    std::map<std::string, folioquest::ShippingTerms> terms;
    for (const folioquest::ShippingTerms& t : catalogue.ShippedTerms())
        terms.emplace(t.storeName, t);
    ASSERT_EQ(terms.size(), Rows("SELECT slug FROM stores").size());
    // A rentals store that ships for nothing, a used-books store that charges for every further book, and
    // thresholds at different amounts.
    const folioquest::ShippingTerms& rentals = terms.at("RentaLeaf Textbook Rentals");
    EXPECT_EQ(Cents(rentals.shipping) + Cents(rentals.perBook), 0);
    EXPECT_GT(Cents(terms.at("Second Chapter Used Books").perBook), 0);
    EXPECT_EQ(terms.at("Campus Corner Books").shipping, "$3.99");
    EXPECT_EQ(terms.at("Campus Corner Books").freeOver, "$35.00");
    std::set<std::string> thresholds;
    for (const auto& [name, t] : terms)
        if (!t.freeOver.empty())
            thresholds.insert(t.freeOver);
    EXPECT_GE(thresholds.size(), 4u);

    // The demo's term of five books, counting new and used offers as Preferences do by default: each at its
    // own cheapest store costs more than the best choice, found here by trying every one.
    const std::vector<std::string> term
        = { "9780538733519", "9780521880688", "9780521833783", "9780471241959", "9780521675994" };
    std::vector<std::vector<std::pair<std::string, std::int64_t>>> choices;
    for (const std::string& isbn : term) {
        std::map<std::string, std::int64_t> cheapest;
        for (const folioquest::Offer& offer : catalogue.Offers(isbn))
            if (offer.note == "New" || offer.note == "Used") {
                const std::int64_t cents = Cents(offer.price);
                if (!cheapest.count(offer.storeName) || cents < cheapest[offer.storeName])
                    cheapest[offer.storeName] = cents;
            }
        ASSERT_FALSE(cheapest.empty()) << isbn;
        choices.emplace_back(cheapest.begin(), cheapest.end());
    }
    std::vector<std::pair<std::string, std::int64_t>> each;
    for (const auto& offers : choices)
        each.push_back(*std::min_element(
            offers.begin(), offers.end(), [](const auto& a, const auto& b) { return a.second < b.second; }));
    std::int64_t best = PlanCost(each, terms);
    std::vector<std::size_t> at(choices.size(), 0);
    for (;;) {
        std::vector<std::pair<std::string, std::int64_t>> chosen;
        for (std::size_t i = 0; i < choices.size(); ++i)
            chosen.push_back(choices[i][at[i]]);
        best = std::min(best, PlanCost(chosen, terms));
        std::size_t i = 0;
        while (i < at.size() && ++at[i] == choices[i].size())
            at[i++] = 0;
        if (i == at.size())
            break;
    }
    EXPECT_EQ(PlanCost(each, terms), 24534);
    EXPECT_EQ(best, 23436);
}
