// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/LowestDocumentReader.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace folioquest;

namespace {

// Feeds hand-written XML to the reader and checks what comes back: the books with their offers,
// the readable flag and the list of problems. The flag tells whether the bytes were a results
// document at all, while the problems name what was wrong inside one, so a document can be
// readable and still have problems. Complete offers are built by OfferElement, broken ones are
// written out in the cases. The last test takes the same path through a file on disk.
constexpr const char* kLowestDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// The values go in unescaped, so they must hold no markup characters such as & or <.
std::string OfferElement(const std::string& note, const std::string& store, const std::string& price)
{
    return "<offer><note>" + note + "</note><store>" + store + "</store><price>" + price + "</price></offer>";
}

} // namespace

TEST(LowestDocumentReader, ReadsEveryBookAndOfferInOrder)
{
    // The declaration becomes a std::string first because two char pointers cannot be added.
    const LowestDocumentContents read = ReadLowestDocument(std::string(kLowestDeclaration) + "<results>"
        + "<book><isbn>9780134093413</isbn>" + OfferElement("Used", "Second Chapter Used Books", "$24.00")
        + OfferElement("New", "Campus Corner Books", "$118.50")
        + OfferElement("Rental", "Rent-a-Text", "$19.99") + "</book>"
        + "<book><isbn>9780321775658</isbn></book></results>\n");
    ASSERT_TRUE(read.readable);
    // The second book has an isbn and no offers. That is no problem: it is still listed, with an
    // empty offer list.
    EXPECT_TRUE(read.problems.empty());
    // Asserted, not expected: indexing a shorter vector in the lines below would be undefined.
    ASSERT_EQ(read.books.size(), 2u);
    EXPECT_EQ(read.books[0].isbn, "9780134093413");
    ASSERT_EQ(read.books[0].offers.size(), 3u);
    EXPECT_EQ(read.books[0].offers[0].note, "Used");
    EXPECT_EQ(read.books[0].offers[0].store, "Second Chapter Used Books");
    EXPECT_EQ(read.books[0].offers[0].price, "$24.00");
    EXPECT_EQ(read.books[0].offers[2].note, "Rental");
    EXPECT_EQ(read.books[1].isbn, "9780321775658");
    EXPECT_TRUE(read.books[1].offers.empty());
}

TEST(LowestDocumentReader, DocumentsThatHoldNoBooks)
{
    // The binary case gives its length, 10, because its two zero bytes would otherwise end the
    // string after the fourth byte.
    const struct
    {
        const char* name;
        std::string bytes;
        // A refusal by the service is readable, since its top element is results. A well-formed
        // document with another top element is not, even though it holds a good book.
        bool readable;
        std::vector<std::string> problems;
    } cases[] = {
        { "empty results", std::string(kLowestDeclaration) + "<results/>\n", true, {} },
        { "refusal", "<results><message>Invalid access code.</message></results>", true,
            { "the service says: Invalid access code." } },
        { "other top element", "<stores><book><isbn>9780134093413</isbn></book></stores>", false, {} },
        { "not XML", "<results><book>", false, {} },
        { "no bytes", "", false, {} },
        { "binary", std::string("\xff\xd8\xff\xe0\0\0JFIF", 10), false, {} },
    };
    for (const auto& c : cases) {
        const LowestDocumentContents read = ReadLowestDocument(c.bytes);
        EXPECT_EQ(read.readable, c.readable) << c.name;
        EXPECT_TRUE(read.books.empty()) << c.name;
        EXPECT_EQ(read.problems, c.problems) << c.name;
    }
}

TEST(LowestDocumentReader, ABookOrOfferThatDoesNotReadIsNamedAndTheRestCount)
{
    // Follows the broken part in each book below, so a book that survives has exactly this one
    // offer left.
    const std::string good = OfferElement("New", "Campus Corner Books", "$118.50");
    const struct
    {
        std::string book;
        // 1 where the fault costs the whole book (no isbn, an isbn of twelve digits, an isbn named
        // before), 2 where it costs a single offer.
        std::size_t books; // books read, the good one after it included
        const char* problem;
    } cases[] = {
        { "<book>" + good + "</book>", 1, "book 1: no isbn" },
        { "<book><isbn>978013409341</isbn>" + good + "</book>", 1,
            "book 1 (978013409341): isbn is not thirteen digits of an ISBN" },
        { "<book><isbn>9780134093413</isbn><offer><store>S</store><price>$1.00</price></offer>" + good
                + "</book>",
            2, "book 1 (9780134093413), offer 1: no note" },
        { "<book><isbn>9780134093413</isbn><offer><note>New</note><price>$1.00</price></offer>" + good
                + "</book>",
            2, "book 1 (9780134093413), offer 1: no store" },
        { "<book><isbn>9780134093413</isbn><offer><note>New</note><store>S</store></offer>" + good
                + "</book>",
            2, "book 1 (9780134093413), offer 1: no price" },
        { "<book><isbn>9780134093413</isbn>" + OfferElement("New", "S", "call us") + good + "</book>", 2,
            "book 1 (9780134093413), offer 1: price is not a price with its currency" },
        { "<book><isbn>9780134093413</isbn>" + OfferElement("New", "S", "12.00") + good + "</book>", 2,
            "book 1 (9780134093413), offer 1: price is not a price with its currency" },
        { "<book><isbn>9780321775658</isbn>" + good + "</book>", 1,
            "book 2 (9780321775658): named before; the first counts" },
    };
    for (const auto& c : cases) {
        // The appended book has the isbn of the last case, so there it is the repeat and is
        // reported as book 2. Books and offers are numbered from 1 in the problems.
        const LowestDocumentContents read = ReadLowestDocument(
            "<results>" + c.book + "<book><isbn>9780321775658</isbn>" + good + "</book></results>");
        EXPECT_TRUE(read.readable);
        EXPECT_EQ(read.problems, std::vector<std::string> { c.problem });
        ASSERT_EQ(read.books.size(), c.books) << c.problem;
        for (const BookOffersListing& book : read.books)
            EXPECT_EQ(book.offers.size(), 1u) << c.problem;
        EXPECT_EQ(read.books.back().isbn, "9780321775658") << c.problem;
    }
}

TEST(LowestDocumentReader, ReadsAFileAndNotAMissingOne)
{
    TempDir dir;
    {
        // The inner scope closes the stream, so the buffered bytes are in the file before it is
        // read.
        std::ofstream out(dir / "lowest.xml", std::ios::binary);
        out << kLowestDeclaration << "<results><book><isbn>9780134093413</isbn>"
            << OfferElement("Used", "S", "$24.00") << "</book></results>\n";
    }
    const LowestDocumentContents read = ReadLowestDocumentFile((dir / "lowest.xml").string());
    ASSERT_EQ(read.books.size(), 1u);
    EXPECT_EQ(read.books[0].offers.size(), 1u);
    // A missing file gives the same answer as unreadable bytes, not an exception.
    EXPECT_FALSE(ReadLowestDocumentFile((dir / "missing.xml").string()).readable);
}
