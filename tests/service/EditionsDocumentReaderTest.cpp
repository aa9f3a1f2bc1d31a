// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/EditionsDocumentReader.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace folioquest;

namespace {

// Builds small results documents as strings and checks what ReadEditionsDocument returns for them:
// whether the document was readable, the editions kept, and the exact text of each problem.
// EditionElement supplies well-formed edition elements, while cases that need a missing field
// spell the XML out by hand. The tests separate three outcomes: a document that cannot be read,
// one that reads but drops an edition with a named problem, and an edition that stays without its
// lowest offer. The last test goes through a file on disk instead of a string.
constexpr const char* kEditionsDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// An empty lowest leaves the whole element out rather than writing an empty one, so the default
// argument stands for an edition with no offer. The arguments go in unescaped, so they must not
// hold characters such as & or <.
std::string EditionElement(
    const std::string& isbn, const std::string& relation, const std::string& lowest = {})
{
    return "<edition><isbn>" + isbn + "</isbn><title>Campbell Biology</title><published>2016</published>"
        + "<relation>" + relation + "</relation>" + (lowest.empty() ? "" : "<lowest>" + lowest + "</lowest>")
        + "</edition>";
}

} // namespace

TEST(EditionsDocumentReader, ReadsEditionsInOrderWithTheirLowestOffer)
{
    const EditionsDocumentContents read = ReadEditionsDocument(std::string(kEditionsDeclaration) + "<results>"
        + EditionElement("9780134093413", "newer edition", "$118.50")
        + EditionElement("9780321775658", "older edition") + "</results>\n");
    ASSERT_TRUE(read.readable);
    EXPECT_TRUE(read.problems.empty());
    // An ASSERT, because the lines below index both elements; a shorter list must end the test
    // here.
    ASSERT_EQ(read.editions.size(), 2u);
    EXPECT_EQ(read.editions[0].isbn, "9780134093413");
    EXPECT_EQ(read.editions[0].title, "Campbell Biology");
    EXPECT_EQ(read.editions[0].published, "2016");
    EXPECT_EQ(read.editions[0].relation, "newer edition");
    EXPECT_EQ(read.editions[0].lowest, "$118.50");
    EXPECT_EQ(read.editions[1].relation, "older edition");
    // No lowest element gives nullopt, and the empty problems list above shows that its absence is
    // not reported.
    EXPECT_EQ(read.editions[1].lowest, std::nullopt);
}

TEST(EditionsDocumentReader, EveryRelationReads)
{
    for (const char* relation :
        { "newer edition", "older edition", "other format", "other market", "edition" }) {
        // The declaration is left off here, so this also covers documents that start directly at
        // the results element.
        const EditionsDocumentContents read
            = ReadEditionsDocument("<results>" + EditionElement("9780134093413", relation) + "</results>");
        ASSERT_EQ(read.editions.size(), 1u) << relation;
        EXPECT_EQ(read.editions[0].relation, relation);
    }
}

TEST(EditionsDocumentReader, DocumentsThatHoldNoEditions)
{
    // Having no editions does not settle readability: an empty results element and a refusal
    // message both read, and the refusal arrives as a problem. For the unreadable documents the
    // problems list stays empty, so only the readable flag tells them apart from an empty result.
    const struct
    {
        const char* name;
        // A std::string rather than a C string, because the binary case holds NUL bytes; its
        // explicit length of 10 keeps the two at the end, which a plain literal would lose.
        std::string bytes;
        bool readable;
        std::vector<std::string> problems;
    } cases[] = {
        { "empty results", std::string(kEditionsDeclaration) + "<results/>\n", true, {} },
        { "refusal", "<results><message>Invalid access code.</message></results>", true,
            { "the service says: Invalid access code." } },
        { "other top element", "<stores><edition><isbn>9780134093413</isbn></edition></stores>", false, {} },
        { "not XML", "<results><edition>", false, {} },
        { "no bytes", "", false, {} },
        { "binary", std::string("\x89PNG\r\n\x1a\n\0\0", 10), false, {} },
    };
    for (const auto& c : cases) {
        const EditionsDocumentContents read = ReadEditionsDocument(c.bytes);
        EXPECT_EQ(read.readable, c.readable) << c.name;
        EXPECT_TRUE(read.editions.empty()) << c.name;
        EXPECT_EQ(read.problems, c.problems) << c.name;
    }
}

TEST(EditionsDocumentReader, AnEditionThatDoesNotReadIsNamedAndTheRestShow)
{
    const struct
    {
        std::string edition;
        const char* problem;
    } cases[] = {
        { "<edition><title>T</title><published>2016</published><relation>edition</relation></edition>",
            "edition 1: no isbn" },
        { "<edition><isbn>9780134093414</isbn><title>T</title><published>2016</published>"
          "<relation>edition</relation></edition>",
            "edition 1 (9780134093414): isbn is not thirteen digits of an ISBN" },
        { "<edition><isbn>9780134093413</isbn><published>2016</published><relation>edition</relation></"
          "edition>",
            "edition 1 (9780134093413): no title" },
        { "<edition><isbn>9780134093413</isbn><title>T</title><relation>edition</relation></edition>",
            "edition 1 (9780134093413): no published" },
        { "<edition><isbn>9780134093413</isbn><title>T</title><published>2016</published></edition>",
            "edition 1 (9780134093413): no relation" },
        { EditionElement("9780134093413", "sequel"),
            "edition 1 (9780134093413): relation \"sequel\" is none of the known ones" },
    };
    // The bad edition comes first and a sound one second, so the problem must say "edition 1"
    // (positions count from one) and editions[0] must be the second element, 9780321775658.
    for (const auto& c : cases) {
        const EditionsDocumentContents read = ReadEditionsDocument(
            "<results>" + c.edition + EditionElement("9780321775658", "older edition") + "</results>");
        EXPECT_TRUE(read.readable);
        // Comparing the whole vector also proves that a bad edition yields exactly one problem and
        // the good one none.
        EXPECT_EQ(read.problems, std::vector<std::string> { c.problem });
        ASSERT_EQ(read.editions.size(), 1u) << c.problem;
        EXPECT_EQ(read.editions[0].isbn, "9780321775658");
    }
}

TEST(EditionsDocumentReader, AnEditionWhoseLowestDoesNotReadShowsWithoutIt)
{
    // In turn: no amount at all, a zero amount, an amount without a currency, and a currency code
    // that is not accepted. Unlike a bad isbn or relation, these cost the edition only its price,
    // and all four give the same problem text.
    for (const char* lowest : { "cheap", "$0.00", "12.00", "12.00 ZZZ" }) {
        const EditionsDocumentContents read = ReadEditionsDocument(
            "<results>" + EditionElement("9780134093413", "edition", lowest) + "</results>");
        ASSERT_EQ(read.editions.size(), 1u) << lowest;
        EXPECT_EQ(read.editions[0].lowest, std::nullopt) << lowest;
        EXPECT_EQ(read.problems,
            std::vector<std::string> { "edition 1 (9780134093413): lowest is not a price with its currency; "
                                       "the edition shows without it" })
            << lowest;
    }
}

TEST(EditionsDocumentReader, AnEditionNamedTwiceCountsOnce)
{
    // The two elements differ only in relation, which shows which one was kept. The problem names
    // position 2, the repeat, not the edition that counts.
    const EditionsDocumentContents read
        = ReadEditionsDocument("<results>" + EditionElement("9780134093413", "edition")
            + EditionElement("9780134093413", "other format") + "</results>");
    ASSERT_EQ(read.editions.size(), 1u);
    EXPECT_EQ(read.editions[0].relation, "edition");
    EXPECT_EQ(read.problems,
        std::vector<std::string> { "edition 2 (9780134093413): named before; the first counts" });
}

TEST(EditionsDocumentReader, ReadsAFileAndNotAMissingOne)
{
    TempDir dir;
    {
        // The inner block closes the stream, which flushes the document to disk before it is read
        // back.
        std::ofstream out(dir / "editions.xml", std::ios::binary);
        out << kEditionsDeclaration << "<results>"
            << EditionElement("9780134093413", "other market", "$24.00") << "</results>\n";
    }
    const EditionsDocumentContents read = ReadEditionsDocumentFile((dir / "editions.xml").string());
    ASSERT_EQ(read.editions.size(), 1u);
    EXPECT_EQ(read.editions[0].lowest, "$24.00");
    // A missing file is reported through readable, as malformed content is; an exception here
    // would fail the test.
    EXPECT_FALSE(ReadEditionsDocumentFile((dir / "missing.xml").string()).readable);
}
