// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/SearchResultsReader.h"
#include "TempDir.h"
#include "TestData.h"

#include <gtest/gtest.h>

using namespace folioquest;

TEST(SearchResultsReader, MessageAloneIsTheOnlyRow)
{
    // A lone element inside the results is a message, and then there is no page count at all,
    // which is different from a count of 0.
    const SearchResults results = ReadSearchResultsFile(TestDataPath("service", "search-message.xml"));
    EXPECT_TRUE(results.readable);
    EXPECT_EQ(results.messageRow, "No results were found.");
    EXPECT_EQ(results.totalPages, std::nullopt);
    EXPECT_TRUE(results.rows.empty());
}

TEST(SearchResultsReader, PageCountWithoutEntries)
{
    const SearchResults results = ReadSearchResultsFile(TestDataPath("service", "search-no-entries.xml"));
    // Once more nodes follow the first, its text is no longer a message row, even when the page
    // holds no books.
    EXPECT_EQ(results.messageRow, std::nullopt);
    EXPECT_EQ(results.totalPages, 3u);
    EXPECT_TRUE(results.rows.empty());
    EXPECT_EQ(PageCaption(1, *results.totalPages), "Page 1 of 3");
}

TEST(SearchResultsReader, BooksInDocumentOrderWithCondensedDecodedText)
{
    const SearchResults results = ReadSearchResultsFile(TestDataPath("service", "search-two-books.xml"));
    EXPECT_TRUE(results.readable);
    EXPECT_EQ(results.totalPages, 7u);
    ASSERT_EQ(results.rows.size(), 2u);
    // Entity decoded, white space condensed, the fifth child of the entry ignored.
    EXPECT_EQ(results.rows[0],
        "Linear Algebra & Its Applications\nBy: Gilbert Strang\nPublish Date: 2005\nISBN: 9780030105678\n");
    // Empty elements give empty texts; UTF-8 passes through unchanged.
    EXPECT_EQ(results.rows[1], "\xC3\x81lgebra\nBy: \nPublish Date: \nISBN: 9780000000002\n");
}

// The second element is not needed to read a page; the count of books found that our service puts there
// is taken only when it is plain digits.
TEST(SearchResultsReader, BooksFoundFromTheSecondElement)
{
    const struct
    {
        const char* document;
        std::optional<std::uint32_t> found;
    } cases[] = {
        { "<results><m>Found 11 books.</m><found>11</found><page>1</page><pages>2</pages></results>", 11 },
        { "<results><m>x</m><found>0</found><p/><n>1</n></results>", 0 },
        { "<results><m>x</m><keywords>algebra</keywords><p/><n>1</n></results>", std::nullopt },
        { "<results><m>x</m><found>-3</found><p/><n>1</n></results>", std::nullopt },
        { "<results><m>x</m><found>12 books</found><p/><n>1</n></results>", std::nullopt },
        { "<results><m>x</m><found>99999999999</found><p/><n>1</n></results>", std::nullopt },
        { "<results><m>x</m><found></found><p/><n>1</n></results>", std::nullopt },
        { "<results><m>No results were found.</m></results>", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadSearchResultsDocument(c.document).foundBooks, c.found) << c.document;
}

TEST(SearchResultsReader, OddShapesNeverFail)
{
    const SearchResults results = ReadSearchResultsFile(TestDataPath("service", "search-odd-shapes.xml"));
    EXPECT_TRUE(results.readable);
    EXPECT_EQ(results.totalPages, 2u); // CDATA is character data too
    // Comments and entries without any child element are no books; missing fields and
    // non-element nodes in a field's place are empty texts.
    const std::vector<std::string> expected {
        "Only a title\nBy: \nPublish Date: \nISBN: \n",
        "T\nBy: \nPublish Date: \nISBN: 1\n",
        "\nBy: A\nPublish Date: D\nISBN: 2\n",
    };
    EXPECT_EQ(results.rows, expected);
}

TEST(SearchResultsReader, UnreadableDocumentsGiveNothing)
{
    // The first file exists but is no XML, the second does not exist; both must look the same to
    // the caller, with every field empty.
    for (const char* name : { "not-xml.xml", "does-not-exist.xml" }) {
        const SearchResults results = ReadSearchResultsFile(TestDataPath("service", name));
        EXPECT_FALSE(results.readable) << name;
        EXPECT_EQ(results.messageRow, std::nullopt);
        EXPECT_EQ(results.totalPages, std::nullopt);
        EXPECT_TRUE(results.rows.empty());
    }
    TempDir folder; // a folder where the file should be
    EXPECT_FALSE(ReadSearchResultsFile(folder.path().string()).readable);
    EXPECT_FALSE(ReadSearchResultsDocument("").readable);
    // The closing tag of the results is missing: a document cut short is refused whole, not read
    // up to the break.
    EXPECT_FALSE(ReadSearchResultsDocument("<results><m>x</m>").readable);
}

TEST(SearchResultsReader, DocumentsWithoutWhatIsRead)
{
    // These documents are well formed enough to be readable, so what is missing shows in the
    // fields and not in the flag.
    const struct
    {
        const char* document;
        std::optional<std::string> messageRow;
        std::optional<std::uint32_t> totalPages;
        std::size_t rows;
    } cases[] = {
        { "<other><m>No results were found.</m></other>", std::nullopt, std::nullopt, 0 },
        { "<results/>", std::nullopt, std::nullopt, 0 },
        { "<results>just text</results>", std::nullopt, std::nullopt, 0 },
        { "<results><m/></results>", "", std::nullopt, 0 },
        { "<results><m>x</m><!-- c --></results>", std::nullopt, 0, 0 },
        { "<results><m>x</m><a/></results>", std::nullopt, 0, 0 },
        { "<results><m>x</m><a/><b/><p/></results>", std::nullopt, 0, 0 },
        { "<results><m>x</m><a/><b/><!-- 5 --><e><t>T</t></e></results>", std::nullopt, 0, 1 },
        // The first "results" element counts, even after other top-level nodes.
        { "<!-- x --><results><m>hi</m></results><results><m>no</m></results>", "hi", std::nullopt, 0 },
    };
    for (const auto& c : cases) {
        const SearchResults results = ReadSearchResultsDocument(c.document);
        EXPECT_TRUE(results.readable) << c.document;
        EXPECT_EQ(results.messageRow, c.messageRow) << c.document;
        EXPECT_EQ(results.totalPages, c.totalPages) << c.document;
        EXPECT_EQ(results.rows.size(), c.rows) << c.document;
    }
}

TEST(SearchResultsReader, PageCountText)
{
    const struct
    {
        const char* text;
        std::uint32_t pages;
    } cases[] = {
        { "3", 3 },
        { "0", 0 },
        { "", 0 },
        { "none", 0 },
        { "-1", 4294967295u },
        { "-2", 4294967294u },
        { "+12", 12 },
        { " \t 42abc", 42 },
        { "007", 7 },
        { "4294967295", 4294967295u },
        { "99999999999999999999", 4294967295u },
        { "- 5", 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParsePageCount(c.text), c.pages) << '"' << c.text << '"';
}

TEST(SearchResultsReader, PageCaption)
{
    // The page is not held against the total, so page 1 of 0 is written as it stands. The total is
    // written unsigned: a count read from "-1" shows as 4294967295.
    EXPECT_EQ(PageCaption(1, 0), "Page 1 of 0");
    EXPECT_EQ(PageCaption(12, 4294967295u), "Page 12 of 4294967295");
}
