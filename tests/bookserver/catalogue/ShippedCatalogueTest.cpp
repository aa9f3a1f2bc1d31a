// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "TempDir.h"
#include "bookserver/catalogue/Catalogue.h"
#include "bookserver/catalogue/ShippedData.h"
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
    // The build runs once for the whole suite and the tests share the file. They only read it, and
    // the one that calls EnsureCatalogue again expects no rebuild, so the tests can run in any
    // order.
    static void SetUpTestSuite()
    {
        s_pDir = new TempDir;
        folioquest::EnsureCatalogue(*s_pDir / "catalogue.sqlite", std::nullopt, {});
    }
    // Connections to the file are locals of the tests and of Rows, so they are gone by the time
    // the directory object is deleted here.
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
        // Declared before the statement, so that on return the statement is finalised first and
        // the connection closed after it.
        folioquest::SqliteConnection db(raw);
        auto statement = folioquest::PrepareStatement(db.get(), sql);
        std::vector<std::vector<std::string>> rows;
        while (sqlite3_step(statement.get()) == SQLITE_ROW) {
            std::vector<std::string> row;
            // SQLite converts numbers to text when asked for text, so a count arrives as "3" and
            // callers parse it back.
            for (int i = 0; i < sqlite3_column_count(statement.get()); ++i)
                row.push_back(folioquest::ColumnText(statement.get(), i));
            rows.push_back(row);
        }
        return rows;
    }

    // Static because SetUpTestSuite runs before a fixture object exists, and each test gets a
    // fixture object of its own.
    static TempDir* s_pDir;
};

TempDir* ShippedCatalogueTest::s_pDir = nullptr;

TEST_F(ShippedCatalogueTest, HoldsAtLeast300BooksWithValidUniqueIsbns)
{
    // The checks below use positions in this column list: 0 is the ISBN, 1 the title, 2 the
    // authors and 3 the year.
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
        // regex_match has to cover the whole text, so 2016 passes while 2016-05 or an empty year
        // fails.
        EXPECT_TRUE(std::regex_match(book[3], std::regex("(19|20)[0-9]{2}"))) << book[1] << ": " << book[3];
    }
    // A set drops repeats, so the sizes agree only if no value occurs twice: 300 rows with one
    // repeated ISBN would leave 299.
    EXPECT_EQ(isbns.size(), books.size());
    EXPECT_EQ(titles.size(), books.size()) << "two books share a title";
    EXPECT_EQ(folioquest::ReadCatalogueStamp(*s_pDir / "catalogue.sqlite").kind, "shipped");
}

TEST_F(ShippedCatalogueTest, EveryBookHasThreeToEightOffersFromDistinctStores)
{
    EXPECT_GE(Rows("SELECT slug FROM stores").size(), 6u);
    // The LEFT JOIN keeps a book without offers as a row, and count(o.book_id) skips its null and
    // gives 0. An inner join would drop that book and hide the failure.
    const auto counts = Rows("SELECT b.isbn, count(o.book_id), count(DISTINCT o.store) FROM books AS b"
                             " LEFT JOIN offers AS o ON o.book_id = b.id GROUP BY b.id");
    for (const auto& row : counts) {
        const int offers = std::stoi(row[1]);
        EXPECT_GE(offers, 3) << row[0];
        EXPECT_LE(offers, 8) << row[0];
        // Both counts are texts of whole numbers, so comparing the texts is enough. Five offers
        // from four stores give "5" and "4".
        EXPECT_EQ(row[1], row[2]) << row[0] << " has two offers from one store";
    }
    std::map<std::string, int> notes;
    // Accepts $12.50, but not $0.99, $012.50 or $1,200.00: the dollars start with a digit from 1
    // to 9 and have no separators.
    const std::regex price(R"(\$[1-9][0-9]*\.[0-9]{2})");
    for (const auto& row : Rows("SELECT note, price FROM offers")) {
        ++notes[row[0]];
        EXPECT_TRUE(std::regex_match(row[1], price)) << row[1];
    }
    // Has to come before the lookups below, because operator[] adds a missing key with 0 and would
    // change the size being checked.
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
        // Null means that the keywords must find no book at all.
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
        // Stops the test here, since the next check reads the first book of the page.
        ASSERT_FALSE(page.books.empty()) << c.keywords;
        // rfind with position 0 can match only at the start, so this asks whether the title begins
        // with the expected text. A longer title, with an edition after it for instance, still
        // passes.
        EXPECT_EQ(page.books[0].title.rfind(c.firstTitle, 0), 0u)
            << c.keywords << " -> " << page.books[0].title;
    }
}

namespace {

// The rows of a shipped TSV text, its header first, each as its fields.
std::vector<std::vector<std::string>> TsvRows(std::string_view text)
{
    std::vector<std::vector<std::string>> rows;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // Without a further line break the rest of the text was the last line, and emptying the
        // view ends the loop. A line break at the very end adds no extra row.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty())
            continue;
        std::vector<std::string> fields;
        // The loop has no condition because the field after the last tab must be stored too, even
        // when it is empty. A line of a, tab, tab, b gives three fields, and one ending in a tab
        // gives an empty last field, so books without a work or edition keep their full number of
        // columns.
        for (std::size_t start = 0;;) {
            const std::size_t tab = line.find('\t', start);
            // Without a further tab, npos is passed on as the length and substr takes the rest of
            // the line.
            fields.emplace_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
            if (tab == std::string_view::npos)
                break;
            start = tab + 1;
        }
        rows.push_back(std::move(fields));
    }
    return rows;
}

std::set<std::string> AuthorsOf(const std::string& authors)
{
    std::set<std::string> names;
    std::size_t start = 0;
    // Steps over the comma and the space after it, so "A, B" gives A and B without a leading
    // blank. The last name has no separator behind it and is added after the loop.
    for (std::size_t comma; (comma = authors.find(", ", start)) != std::string::npos; start = comma + 2)
        names.insert(authors.substr(start, comma - start));
    names.insert(authors.substr(start));
    return names;
}

} // namespace

TEST_F(ShippedCatalogueTest, EditionsOfOneWorkShareItsNameAndNoBookIsInTwoWorks)
{
    const auto rows = TsvRows(folioquest::ShippedBooksTsv());
    ASSERT_FALSE(rows.empty());
    // Fixes the column order, because the code below reads fields by position: 0 for the ISBN, 2
    // for the authors, 5 for the work and 6 for the edition.
    EXPECT_EQ(rows[0],
        (std::vector<std::string> {
            "isbn13", "title", "authors", "published", "subject", "work", "edition" }));
    std::set<std::string> isbns;
    std::map<std::string, std::vector<std::vector<std::string>>> works;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const auto& book = rows[i];
        // Fields 5 and 6 are read below, so a short row ends the test instead of being read past
        // its end.
        ASSERT_EQ(book.size(), 7u) << "line " << i + 1;
        EXPECT_TRUE(folioquest::IsValidIsbn13(book[0])) << book[0];
        // One line a book, so one work a book.
        EXPECT_TRUE(isbns.insert(book[0]).second) << book[0] << " is on two lines";
        // Books with an empty work stand alone and take no part in the checks on works.
        if (!book[5].empty())
            works[book[5]].push_back(book);
    }
    std::size_t inWorks = 0;
    for (const auto& [work, editions] : works) {
        inWorks += editions.size();
        // Lower-case words and digits joined by single hyphens: linear-algebra passes, while
        // Linear-Algebra and linear--algebra do not.
        EXPECT_TRUE(std::regex_match(work, std::regex("[a-z0-9]+(-[a-z0-9]+)*"))) << work;
        EXPECT_GE(editions.size(), 2u) << work << " names one book: a book without others leaves it empty";
        std::set<std::string> named;
        for (const auto& edition : editions) {
            EXPECT_FALSE(edition[6].empty()) << edition[1] << " does not say which edition of " << work;
            // insert reports false for a name already in the set, so the second edition with the
            // same name is the one that fails.
            EXPECT_TRUE(named.insert(edition[6]).second) << work << " has two editions named " << edition[6];
            // A lone edition has already failed the size check above. With nothing to compare it
            // with, the author check would fail as well and report the same mistake twice.
            if (editions.size() < 2)
                continue;
            // A book filed under another work's name shares no author with its editions.
            const auto authors = AuthorsOf(edition[2]);
            EXPECT_TRUE(std::any_of(editions.begin(), editions.end(),
                [&](const auto& other) {
                    // Compares addresses, not contents: both references point into the same
                    // vector. Without this an edition would share its authors with itself and the
                    // check could not fail for a book that has any.
                    if (&other == &edition)
                        return false;
                    const auto theirs = AuthorsOf(other[2]);
                    return std::any_of(authors.begin(), authors.end(),
                        [&](const std::string& a) { return theirs.count(a) > 0; });
                }))
                << edition[1] << " shares no author with the other editions of " << work;
        }
    }
    EXPECT_GE(works.size(), 30u);
    EXPECT_GE(inWorks, 60u);
}

TEST_F(ShippedCatalogueTest, EveryOfferIsForAShippedBookAndEveryBookHasOne)
{
    std::set<std::string> books;
    // Takes the header line in as well, which is why its first field is erased from the set before
    // the comparison.
    for (const auto& row : TsvRows(folioquest::ShippedBooksTsv()))
        books.insert(row[0]);
    std::set<std::string> offered;
    const auto offers = TsvRows(folioquest::ShippedOffersTsv());
    for (std::size_t i = 1; i < offers.size(); ++i) {
        // Names the stray offer. The set comparison at the end also catches the opposite case, a
        // book that no offer mentions.
        EXPECT_TRUE(books.count(offers[i][0])) << "an offer for " << offers[i][0] << ", which is no book";
        offered.insert(offers[i][0]);
    }
    books.erase("isbn13");
    offered.erase("isbn13");
    EXPECT_EQ(offered, books);
}

TEST_F(ShippedCatalogueTest, LiteratureHistoryAndPhilosophyCoursesFindTheirBooks)
{
    std::size_t humanities = 0;
    // Field 4 is the subject. The comparison gives true or false, which adds 1 or 0 to the count.
    for (const auto& row : TsvRows(folioquest::ShippedBooksTsv()))
        humanities += row[4] == "Literature" || row[4] == "History" || row[4] == "Philosophy";
    EXPECT_GE(humanities, 60u);

    folioquest::CCatalogue catalogue(*s_pDir / "catalogue.sqlite");
    const struct
    {
        const char* keywords;
        const char* author;
        // A lower bound, so more books by the same author can be shipped without changing the
        // table.
        std::size_t atLeast;
    } cases[] = {
        { "Jane Austen", "Jane Austen", 6 },
        { "austen pride prejudice", "Jane Austen", 2 },
        { "homer odyssey", "Homer", 4 },
        { "plato republic", "Plato", 2 },
        { "shakespeare hamlet", "William Shakespeare", 2 },
        { "toni morrison", "Toni Morrison", 3 },
        { "dickens", "Charles Dickens", 5 },
    };
    for (const auto& c : cases) {
        const auto page = catalogue.Search(c.keywords, 1);
        // The count is checked against totalBooks, but the authors only for the books handed back
        // with page 1.
        EXPECT_GE(page.totalBooks, c.atLeast) << c.keywords;
        for (const auto& book : page.books)
            EXPECT_NE(book.authors.find(c.author), std::string::npos) << c.keywords << " -> " << book.title;
    }
}

TEST_F(ShippedCatalogueTest, IsRebuiltOnlyWhenTheShippedDataChanged)
{
    const auto path = *s_pDir / "catalogue.sqlite";
    // Same path and arguments as in SetUpTestSuite, so the file is already up to date. The call is
    // expected to return an empty text, and the stamp still carries the version of the shipped
    // data.
    EXPECT_EQ(folioquest::EnsureCatalogue(path, std::nullopt, {}), "");
    EXPECT_EQ(folioquest::ReadCatalogueStamp(path).version, folioquest::ShippedDataVersion());
}

namespace {

std::int64_t Cents(const std::string& price)
{
    const std::optional<folioquest::Price> parsed = folioquest::ParsePrice(price);
    // EXPECT, not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value. A text that is no dollar price is reported and counts as 0, and $35.00 gives 3500.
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
        // at throws for a store without terms, so a plan cannot leave out its shipping unnoticed.
        const folioquest::ShippingTerms& t = terms.at(store);
        total += bought.first;
        // The threshold is compared with what is bought at this store alone, and reaching it
        // exactly is enough: with $35.00, a subtotal of 3499 pays shipping and 3500 does not. An
        // empty threshold is tested first because Cents would report it as a bad price. Three
        // books pay the shipping once and the further-book charge twice.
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
    // emplace keeps the first entry for a name, so two stores of the same name, or a store without
    // terms, make the sizes differ.
    ASSERT_EQ(terms.size(), Rows("SELECT slug FROM stores").size());
    // A rentals store that ships for nothing, a used-books store that charges for every further book, and
    // thresholds at different amounts.
    const folioquest::ShippingTerms& rentals = terms.at("RentaLeaf Textbook Rentals");
    // Cents also fails a blank text, so free shipping has to be given as a zero price.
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
    // One list for each book of the term, holding each store that sells it with that store's
    // lowest new or used price in cents.
    std::vector<std::vector<std::pair<std::string, std::int64_t>>> choices;
    for (const std::string& isbn : term) {
        std::map<std::string, std::int64_t> cheapest;
        for (const folioquest::Offer& offer : catalogue.Offers(isbn))
            if (offer.note == "New" || offer.note == "Used") {
                const std::int64_t cents = Cents(offer.price);
                // count is asked first because operator[] would add the store at 0 cents, and no
                // real price is below that.
                if (!cheapest.count(offer.storeName) || cents < cheapest[offer.storeName])
                    cheapest[offer.storeName] = cents;
            }
        // Both min_element and the search below need at least one store for each book.
        ASSERT_FALSE(cheapest.empty()) << isbn;
        choices.emplace_back(cheapest.begin(), cheapest.end());
    }
    std::vector<std::pair<std::string, std::int64_t>> each;
    for (const auto& offers : choices)
        each.push_back(*std::min_element(
            offers.begin(), offers.end(), [](const auto& a, const auto& b) { return a.second < b.second; }));
    // The search starts from this plan, so the best can only be equal or cheaper.
    std::int64_t best = PlanCost(each, terms);
    // One position for each book, counted like the digits of an odometer, with the first book
    // turning fastest.
    std::vector<std::size_t> at(choices.size(), 0);
    for (;;) {
        std::vector<std::pair<std::string, std::int64_t>> chosen;
        for (std::size_t i = 0; i < choices.size(); ++i)
            chosen.push_back(choices[i][at[i]]);
        best = std::min(best, PlanCost(chosen, terms));
        std::size_t i = 0;
        // Advances the first book's store and, when its list is used up, sets it back to 0 and
        // carries to the next book. With lists of 2 and 3 stores the positions run 00, 10, 01, 11,
        // 02, 12, and the next carry passes the last book and ends the search after 6 plans.
        while (i < at.size() && ++at[i] == choices[i].size())
            at[i++] = 0;
        if (i == at.size())
            break;
    }
    // In cents: $245.34 for the cheapest offers against $234.36 for the best plan, a difference of
    // $10.98. Both figures follow from the shipped prices and terms, so a change to those for
    // these books or their stores can move them.
    EXPECT_EQ(PlanCost(each, terms), 24534);
    EXPECT_EQ(best, 23436);
}
