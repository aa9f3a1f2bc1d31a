// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bookserver/catalogue/Catalogue.h"
#include "FixtureCatalogue.h"
#include "TempDir.h"
#include "bookserver/catalogue/CatalogueBuilder.h"
#include "bookserver/import/CatalogueSources.h"
#include "service/Isbn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

using folioquest::CCatalogue;

namespace {

// Checks a catalogue's searches, page limits, offers, covers and ISBN list, and how catalogue
// files are built, opened and refused. Tests on this fixture each get a new temporary directory,
// into which the shared sample catalogue is built before it is opened for reading. The later tests
// make their own directory and either spoil a file on purpose or build a small catalogue with
// known titles. A builder there has to finish and go out of scope before the file is opened for
// searching.
class CatalogueTest : public ::testing::Test
{
protected:
    // Static because it runs while the fixture's members are still being initialised; it uses
    // nothing but the directory passed in. It returns the path so that building can sit inside the
    // initialiser of the catalogue.
    static std::filesystem::path Built(const TempDir& dir)
    {
        fixture::BuildFixtureCatalogue(dir / "catalogue.sqlite");
        return dir / "catalogue.sqlite";
    }

    // Keeps the order the search returned, so comparing with a list also checks the ranking. It
    // sees a single page, ten books at most.
    std::vector<std::string> Titles(const std::string& keywords, std::uint32_t page = 1)
    {
        std::vector<std::string> titles;
        for (const auto& book : m_catalogue.Search(keywords, page).books)
            titles.push_back(book.title);
        return titles;
    }

    // Must stay declared before the catalogue: members are initialised in this order, and the
    // catalogue's initialiser builds its file in this directory. Destruction runs the other way,
    // so the catalogue goes first.
    TempDir m_dir;
    CCatalogue m_catalogue { Built(m_dir) };
};

} // namespace

TEST_F(CatalogueTest, MatchesWordPrefixesOfTitlesAndAuthorsWhateverTheCase)
{
    EXPECT_EQ(Titles("GÖDEL"), std::vector<std::string> { "Gödel, Escher, Bach" });
    EXPECT_EQ(
        Titles("godel esch"), std::vector<std::string> { "Gödel, Escher, Bach" }); // accents folded, prefixes
    EXPECT_EQ(Titles("eva tardos"), std::vector<std::string> { "Algorithm Design" }); // an author
    EXPECT_EQ(Titles("kernighan c"), std::vector<std::string> { "The C Programming Language" });
    EXPECT_EQ(Titles("o'brien"), std::vector<std::string> { "Q&A <Special> \"Quotes\"" });
    // Each word finds books when searched alone, so an empty answer shows that matches are not
    // merely added together.
    EXPECT_TRUE(Titles("escher algebra").empty()); // every word must match
    EXPECT_TRUE(Titles("xylophone").empty());
}

TEST_F(CatalogueTest, RanksTitleMatchesAboveAuthorMatches)
{
    // The second book lacks the word in its title, so it can stand here only through another
    // field, and must come after the title match.
    EXPECT_EQ(Titles("topology"), (std::vector<std::string> { "Topology", "Essays on Shapes" }));
}

TEST_F(CatalogueTest, FindsOneBookByAnyFormOfItsIsbn)
{
    // The ten-digit form shares the digits 032129535 with the long one but ends in 8 instead of 4,
    // so it has to be converted and not just stripped of hyphens.
    for (const char* typed : { "9780321295354", "978-0-321-29535-4", "0321295358", "0-321-29535-8" }) {
        const auto page = m_catalogue.Search(typed, 1);
        ASSERT_EQ(page.books.size(), 1u) << typed;
        EXPECT_EQ(page.books[0].title, "Algorithm Design");
        EXPECT_EQ(page.totalPages, 1u);
    }
    EXPECT_TRUE(m_catalogue.Search("9780321295354", 2).books.empty());
    // The weighted sum of the first twelve digits is 96, which calls for a 4 to reach 100; ending
    // in 5 makes this no valid ISBN.
    EXPECT_TRUE(m_catalogue.Search("9780321295355", 1).books.empty()); // wrong check digit
}

TEST_F(CatalogueTest, HandsOverEveryIsbnAsANumberInAscendingOrder)
{
    const std::vector<std::uint64_t> numbers = m_catalogue.IsbnNumbers();
    EXPECT_EQ(numbers.size(), m_catalogue.BookCount());
    EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
    // A binary search is meaningful only on sorted numbers, which the line before establishes.
    // Thirteen digits need 64 bits.
    EXPECT_TRUE(std::binary_search(numbers.begin(), numbers.end(), 9780321295354u));
    EXPECT_FALSE(std::binary_search(numbers.begin(), numbers.end(), 9780321295355u));
}

TEST_F(CatalogueTest, PagesHoldTenBooksEach)
{
    const auto first = m_catalogue.Search("algebra", 1);
    EXPECT_EQ(first.totalBooks, 23u);
    EXPECT_EQ(first.totalPages, 3u);
    EXPECT_EQ(first.books.size(), 10u);
    EXPECT_EQ(m_catalogue.Search("algebra", 3).books.size(), 3u);
    EXPECT_TRUE(m_catalogue.Search("algebra", 4).books.empty());
    // The largest 32-bit page number must give an empty page too, not an error or a wrapped-round
    // page.
    EXPECT_TRUE(m_catalogue.Search("algebra", 4294967295u).books.empty());

    std::vector<std::string> all;
    for (std::uint32_t page = 1; page <= 3; ++page)
        for (const auto& book : m_catalogue.Search("algebra", page).books)
            all.push_back(book.isbn);
    // Sorting puts equal ISBNs side by side, where unique would find them. No repeats and a total
    // of 23 (10 + 10 + 3) together show that no book is lost or shown twice between pages.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::unique(all.begin(), all.end()), all.end()) << "a book appeared on two pages";
    EXPECT_EQ(all.size(), 23u);
}

TEST_F(CatalogueTest, HostileKeywordsAreOnlyText)
{
    // Mixes the full-text query syntax, SQL fragments, bytes that are not UTF-8 and a very long
    // word. The zero byte is built by count because a plain literal would end at it and give an
    // empty string.
    const std::string keywords[] = { "", " ", "\"", "\"\"", "*", "a*", "NEAR", "NEAR(algebra workbook)",
        "algebra OR gödel", "algebra NOT workbook", "-- ;DROP TABLE books", "title:q",
        "{title authors}:algebra", "^algebra", "algebra\xFF\xFE", std::string(1, '\0'),
        std::string(100'000, 'a'), "'); DELETE FROM books; --" };
    for (const auto& k : keywords)
        EXPECT_NO_THROW(m_catalogue.Search(k, 1)) << k;
    // As an operator it would return the algebra books and Gödel's; as a third required word it
    // matches nothing.
    EXPECT_TRUE(Titles("algebra OR gödel").empty()); // OR is a word here, not an operator
    EXPECT_EQ(m_catalogue.BookCount(), 30u);
}

TEST_F(CatalogueTest, OffersKeepTheirOrderAndStoreNames)
{
    const auto offers = m_catalogue.Offers(fixture::kAwkwardIsbn);
    ASSERT_EQ(offers.size(), 2u);
    EXPECT_EQ(offers[0].storeName, "South & Sons <Books>");
    EXPECT_EQ(offers[0].storeSlug, "south-sons");
    EXPECT_EQ(offers[0].note, "Used");
    EXPECT_EQ(offers[0].price, "$12.50");
    EXPECT_EQ(offers[1].note, "");
    EXPECT_TRUE(m_catalogue.Offers(fixture::kNoOffersIsbn).empty());
    EXPECT_TRUE(m_catalogue.Offers("9780000000000").empty());

    // A single store's offer is looked up by the store's slug, not by its display name.
    EXPECT_EQ(m_catalogue.StoreOffer("north-books", fixture::kAwkwardIsbn)->price, "$3.00");
    // This store exists and has an offer for another book, so the empty result comes from the pair
    // of store and book.
    EXPECT_FALSE(m_catalogue.StoreOffer("south-sons", fixture::kGodelIsbn));
    EXPECT_EQ(m_catalogue.Cover(fixture::kGodelIsbn), fixture::kCoverBytes);
    EXPECT_FALSE(m_catalogue.Cover(fixture::kAwkwardIsbn));
}

TEST(CatalogueFile, MissingOrForeignFilesAreRefused)
{
    TempDir dir;
    EXPECT_THROW(CCatalogue(dir / "missing.sqlite"), folioquest::SqliteError);
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.sqlite")) << "opening must not create the file";

    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // file is opened as a catalogue.
    std::ofstream(dir / "notes.txt") << "my notes, not a database";
    EXPECT_THROW(CCatalogue(dir / "notes.txt"), folioquest::SqliteError);
    EXPECT_THROW(folioquest::EnsureCatalogue(dir / "notes.txt", std::nullopt, {}), std::runtime_error);
    std::ifstream kept(dir / "notes.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "my notes, not a database");
}

TEST(CatalogueFile, AnUnfinishedBuildLeavesNothingBehind)
{
    TempDir dir;
    {
        // Goes out of scope without Finish, so its destructor has to clear away whatever it had
        // written, working files included.
        folioquest::CCatalogueBuilder builder(dir / "catalogue.sqlite", "test", "1");
        builder.AddStore("north-books", "North Books");
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(CatalogueFile, SyntheticCatalogueIsDeterministicAndSearchable)
{
    TempDir dir;
    folioquest::EnsureCatalogue(dir / "synthetic.sqlite", 500, {});
    CCatalogue catalogue(dir / "synthetic.sqlite");
    EXPECT_EQ(catalogue.BookCount(), 500u);
    EXPECT_EQ(folioquest::ReadCatalogueStamp(dir / "synthetic.sqlite").kind, "synthetic");

    // The book is worked out again from its number alone, which lets the test look up in the file
    // what it never read from it.
    const auto book = folioquest::SyntheticBook(123);
    EXPECT_EQ(catalogue.FindBook(book.isbn)->title, book.title);
    const auto offers = catalogue.Offers(book.isbn);
    EXPECT_GE(offers.size(), 3u);
    EXPECT_LE(offers.size(), 8u);
    EXPECT_FALSE(catalogue.Search(book.title, 1).books.empty());
    EXPECT_EQ(folioquest::SyntheticBook(123).title, book.title);
    EXPECT_NE(folioquest::SyntheticBook(124).isbn, book.isbn);

    // An existing synthetic catalogue is used as it is, never rebuilt from the shipped data.
    EXPECT_EQ(folioquest::EnsureCatalogue(dir / "synthetic.sqlite", std::nullopt, {}), "");
}

TEST(CatalogueFile, BroadSearchesStopAtTheResultLimit)
{
    TempDir dir;
    {
        folioquest::CCatalogueBuilder builder(dir / "broad.sqlite", "test", "1");
        builder.AddStore("north-books", "North Books");
        for (int i = 0; i < 1205; ++i) {
            std::string isbn = std::to_string(i);
            // Pads the number to nine digits after the prefix: 37 becomes 979000000037, and the
            // check digit 7 completes 9790000000377. Each book so gets its own valid ISBN.
            isbn = "979" + std::string(9 - isbn.size(), '0') + isbn;
            isbn += folioquest::Isbn13CheckDigit(isbn);
            builder.AddBook({ isbn, "Common Title " + std::to_string(i), "Writer", "2000" }, {}, {});
        }
        // Without this call the build would be dropped at the end of the block and there would be
        // no file to open.
        builder.Finish();
    }
    CCatalogue catalogue(dir / "broad.sqlite");
    const auto first = catalogue.Search("common", 1);
    EXPECT_EQ(first.totalBooks, folioquest::kMaxSearchResults);
    EXPECT_TRUE(first.moreThanShown);
    EXPECT_EQ(first.totalPages, folioquest::kMaxSearchResults / folioquest::kBooksPerPage);
    ASSERT_EQ(first.books.size(), 10u);
    EXPECT_EQ(first.books[0].title, "Common Title 0"); // catalogue order beyond the ranked few
    EXPECT_EQ(catalogue.Search("common", first.totalPages).books.size(), 10u);
    EXPECT_TRUE(catalogue.Search("common", first.totalPages + 1).books.empty());
    // Page two begins with the eleventh book added. Sorted as text, the titles would run 0, 1, 10,
    // 100 instead.
    EXPECT_EQ(catalogue.Search("common", 2).books[0].title, "Common Title 10");

    // The last book added is still found once the words are narrow enough, and the flag for
    // cut-off results goes back to false.
    const auto narrow = catalogue.Search("common 1204", 1);
    EXPECT_FALSE(narrow.moreThanShown);
    ASSERT_EQ(narrow.books.size(), 1u);
    EXPECT_EQ(narrow.books[0].title, "Common Title 1204");
}

// A typed word stands for every word it starts; a word no other word extends is searched as itself,
// which has to find exactly the same books.
TEST(CatalogueFile, WordsFindTheWordsTheyStart)
{
    TempDir dir;
    const std::vector<std::string> titles = { "Algebra Basics", "Algebraic Topology", "Calculus One",
        "Calculus Two", "Calculi of Variations", "Zygote Biology" };
    {
        folioquest::CCatalogueBuilder builder(dir / "words.sqlite", "test", "1");
        for (std::size_t i = 0; i < titles.size(); ++i) {
            // Counting from 100 keeps the number at three digits, so the prefix and number always
            // make twelve before the check digit.
            std::string isbn = "979000000" + std::to_string(100 + i);
            isbn += folioquest::Isbn13CheckDigit(isbn);
            builder.AddBook({ isbn, titles[i], "Writer", "2000" }, {}, {});
        }
        builder.Finish();
    }
    CCatalogue catalogue(dir / "words.sqlite");
    // The cases cover a whole word that also starts a longer one (algebra), a whole word that
    // nothing extends (calculus), and a fragment that is no word itself (calcul).
    const struct
    {
        const char* keywords;
        std::vector<std::string> titles; // sorted
    } cases[] = {
        { "algebra", { "Algebra Basics", "Algebraic Topology" } },
        { "ALGEBRAIC", { "Algebraic Topology" } },
        { "calculus", { "Calculus One", "Calculus Two" } },
        { "calcul", { "Calculi of Variations", "Calculus One", "Calculus Two" } },
        { "calculus two", { "Calculus Two" } },
        { "zygote", { "Zygote Biology" } }, // the index's last word
        { "zygotes", {} },
        { "topolog", { "Algebraic Topology" } },
    };
    for (int round = 0; round < 2; ++round) // the second round answers from what the first learnt
        for (const auto& c : cases) {
            std::vector<std::string> found;
            for (const auto& book : catalogue.Search(c.keywords, 1).books)
                found.push_back(book.title);
            // Ranking is not at issue here, so the titles are sorted to match the expected lists.
            std::sort(found.begin(), found.end());
            EXPECT_EQ(found, c.titles) << c.keywords << " round " << round;
        }
}
