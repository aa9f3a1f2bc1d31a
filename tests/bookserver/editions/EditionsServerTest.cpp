// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// The editions and batch offers answers of a real server on a loopback port, read by the client's own
// readers.
#include "EditionsFixture.h"
#include "ServerHarness.h"
#include "bookserver/answers/Documents.h"
#include "bookserver/offers/SqliteOfferStore.h"
#include "service/EditionsDocumentReader.h"
#include "service/Isbn.h"
#include "service/LowestDocumentReader.h"

#include <gtest/gtest.h>

using namespace folioquest;

namespace {

// The exact bytes an answer's body begins with. The tests that compare raw bodies need it, since
// the document readers give back only what they have parsed.
constexpr const char* kServedDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// Flattens a read document into one line per edition, in the document's own order, so that a
// single comparison checks order, relation and price together. An edition without a lowest offer
// shows "-", which no price can be mistaken for.
std::string EditionsList(const EditionsDocumentContents& read)
{
    std::string list;
    for (const EditionListing& edition : read.editions)
        list += edition.isbn + " " + edition.published + " " + edition.relation + " "
            + edition.lowest.value_or("-") + "\n";
    return list;
}

// One line per book with its offers in document order. A book without offers still gives its ISBN
// and a colon, which keeps "known, but nothing on offer" apart from "left out of the answer".
std::string OffersList(const LowestDocumentContents& read)
{
    std::string list;
    for (const BookOffersListing& book : read.books) {
        list += book.isbn + ":";
        for (const ListedOffer& offer : book.offers)
            list += " " + offer.note + " " + offer.price + " " + offer.store + ";";
        list += "\n";
    }
    return list;
}

// Valid ISBNs that no catalogue here holds.
std::vector<std::string> UnknownIsbns(std::size_t count)
{
    std::vector<std::string> isbns;
    for (std::size_t i = 0; i < count; ++i) {
        // The sum always has twelve digits here, and the check digit makes the thirteenth. For i =
        // 0 the weighted sum of 979100000000 is 9 + 21 + 9 + 3 = 42, so the digit is 8 and the
        // ISBN 9791000000008.
        std::string twelve = std::to_string(979100000000ULL + i);
        isbns.push_back(twelve + Isbn13CheckDigit(twelve));
    }
    return isbns;
}

// GoogleTest makes a new fixture object for each test, so each one has its own directory and
// catalogue file. That is what lets one test drop tables and another import offers without
// changing what the others see.
class EditionsServer : public ::testing::Test
{
protected:
    // The catalogue is built before a test body runs, so a server started there finds the file
    // complete.
    EditionsServer() { editions::BuildEditionsCatalogue(m_dir / "editions.sqlite"); }

    // Fetches an address and returns the body. Status 200 is expected of refusals too, because the
    // server sends them as message documents. It uses EXPECT and not ASSERT, since a fatal
    // assertion can't leave a function that returns a value.
    std::string Body(CServerHarness& server, const std::string& address)
    {
        const auto result = server.Get(address);
        EXPECT_TRUE(result) << address;
        // Without this return a failed request would go on to read a result that isn't there. The
        // empty body then fails the caller's comparison as well.
        if (!result)
            return {};
        EXPECT_EQ(result->status, 200) << address;
        return result->body;
    }

    // Servers and offer stores are locals of the test bodies, so they are gone before this
    // directory is destroyed with the fixture.
    TempDir m_dir;
};

} // namespace

// The relation is worked out from the book asked about, not stored with the edition listed: the
// international edition is "other market" beside the eleventh, but "newer edition" beside the
// tenth.
TEST_F(EditionsServer, OtherEditionsComeNewestFirstWithTheirCheapestNewOrUsedOffer)
{
    CServerHarness server({}, false, nullptr, m_dir / "editions.sqlite");
    const std::string body = Body(server, EditionsAddress(server.Settings(), editions::kEleventh));
    // Checked on the raw text because the reader would hide the layout. The first edition closes
    // straight after its relation, so an edition without a lowest offer leaves the element out
    // instead of sending it empty.
    EXPECT_TRUE(body.starts_with(std::string(kServedDeclaration)
        + "<results><edition><isbn>9780000010032</isbn><title>Campbell "
          "Biology</title><published>2020</published>"
          "<relation>newer edition</relation></edition><edition><isbn>9780000010049</isbn>"))
        << body;
    const EditionsDocumentContents read = ReadEditionsDocument(body);
    // The reader reports what it could not make sense of separately from the editions, so the list
    // below could look right while this is not empty.
    EXPECT_TRUE(read.problems.empty());
    // The twelfth is only rented: no lowest. Same year and number: by ISBN.
    EXPECT_EQ(EditionsList(read),
        editions::kTwelfth + " 2020 newer edition -\n" + editions::kInternational
            + " 2016 other market $12.00\n" + editions::kEbook + " 2016 other format -\n" + editions::kTenth
            + " 2013 older edition $24.00\n");

    // Seen from the tenth; the eleventh's rental is cheaper than its used offer, but no rental counts.
    EXPECT_EQ(EditionsList(
                  ReadEditionsDocument(Body(server, EditionsAddress(server.Settings(), editions::kTenth)))),
        editions::kTwelfth + " 2020 newer edition -\n" + editions::kEleventh + " 2016 newer edition $80.00\n"
            + editions::kInternational + " 2016 newer edition $12.00\n" + editions::kEbook
            + " 2016 newer edition -\n");
}

// Each case pairs an address with the whole body expected. A missing access code is answered like
// a wrong one, and a book the catalogue lacks is answered like a known book that has no other
// editions.
TEST_F(EditionsServer, RefusalsAndBooksWithoutOtherEditions)
{
    CServerHarness server({}, false, nullptr, m_dir / "editions.sqlite");
    const std::string empty = std::string(kServedDeclaration) + "<results/>\n";
    const std::string base = server.Base();
    const struct
    {
        std::string address;
        std::string body;
    } cases[] = {
        { EditionsAddress(server.Settings("WrongCode0123456789abcdefABCDE"), editions::kEleventh),
            MessageDocument(kInvalidAccessCodeMessage) },
        { base + "/api_editions.php?ISBN=" + editions::kEleventh,
            MessageDocument(kInvalidAccessCodeMessage) },
        { base + "/api_editions.php?auth_code=" + kTestAccessCode,
            MessageDocument("The ISBN parameter is missing.") },
        { EditionsAddress(server.Settings(), "9780000010019"),
            MessageDocument("The ISBN parameter is not a valid ISBN-10 or ISBN-13.") },
        { EditionsAddress(server.Settings(), editions::kUnknown), empty },
        { EditionsAddress(server.Settings(), editions::kAlone), empty },
        { LowestAddress(server.Settings(std::string(30, 'x')), std::vector { editions::kEleventh }),
            MessageDocument(kInvalidAccessCodeMessage) },
        { base + "/api_lowest.php?auth_code=" + kTestAccessCode,
            MessageDocument("The ISBN parameter is missing.") },
        { LowestAddress(server.Settings(), std::vector { editions::kUnknown }), empty },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Body(server, c.address), c.body) << c.address;
        // Asked again, a kept answer must be the same.
        EXPECT_EQ(Body(server, c.address), c.body) << c.address;
    }
}

TEST_F(EditionsServer, BatchOffersListEveryOfferOfEachKnownBookOnceInTheOrderAsked)
{
    CServerHarness server({}, false, nullptr, m_dir / "editions.sqlite");
    // One unknown ISBN, one repeated and one book without offers. The unknown one drops out, the
    // repeated one keeps its first place only, and the last is listed with no offers.
    const std::vector<std::string> isbns
        = { editions::kTenth, editions::kUnknown, editions::kEleventh, editions::kTenth, editions::kEbook };
    const LowestDocumentContents read
        = ReadLowestDocument(Body(server, LowestAddress(server.Settings(), isbns)));
    EXPECT_TRUE(read.problems.empty());
    // Rentals are listed here in order of price with the rest, although the editions answer leaves
    // them out when it looks for the lowest.
    EXPECT_EQ(OffersList(read),
        editions::kTenth + ": Used $24.00 South & Sons;\n" + editions::kEleventh
            + ": Rental $20.00 North Books; Used $80.00 South & Sons; New $150.00 North Books;\n"
            + editions::kEbook + ":\n");
}

TEST_F(EditionsServer, ABatchNamesAtMostFiftyWellFormedIsbns)
{
    CServerHarness server({}, false, nullptr, m_dir / "editions.sqlite");
    // Forty-nine unknown ISBNs and a known one make exactly the fifty allowed. The known one goes
    // last, so its offers in the answer show that the list is read to its end.
    std::vector<std::string> fifty = UnknownIsbns(49);
    fifty.push_back(editions::kAlone);
    // Writes the list into the address as it stands, so that empty places and wrong separators
    // reach the server.
    const auto asked = [&](const std::string& list) {
        return Body(server, server.Base() + "/api_lowest.php?auth_code=" + kTestAccessCode + "&ISBN=" + list);
    };
    std::string list;
    for (const std::string& isbn : fifty)
        list += (list.empty() ? "" : ",") + isbn;
    EXPECT_EQ(OffersList(ReadLowestDocument(asked(list))), editions::kAlone + ": Used $5.00 North Books;\n");

    const std::string tooMany = MessageDocument("The ISBN parameter names more than 50 ISBNs.");
    // UnknownIsbns(50) ends with the one number that UnknownIsbns(49) did not make, so this list
    // holds 51 different ISBNs.
    EXPECT_EQ(asked(list + "," + UnknownIsbns(50).back()), tooMany);
    // A repeated ISBN still counts as named.
    EXPECT_EQ(asked(list + "," + editions::kAlone), tooMany);

    const std::string malformed = MessageDocument(
        "The ISBN parameter is not a list of valid ISBN-10 or ISBN-13, separated by commas.");
    // One bad entry refuses the whole list, even beside a valid ISBN. An ISBN parameter that is
    // present but empty counts as malformed, not as missing.
    for (const std::string& bad : { std::string(), editions::kAlone + ",", "," + editions::kAlone,
             editions::kAlone + ",,", editions::kAlone + ";" + editions::kTenth, editions::kAlone + ",abc",
             editions::kAlone + ",9780000010019" })
        EXPECT_EQ(asked(bad), malformed) << bad;
    // ISBN-10 and hyphens read as the details request reads them; the answer names the ISBN-13.
    EXPECT_EQ(OffersList(ReadLowestDocument(asked("978-0-00-001006-3,0000010065"))),
        editions::kAlone + ": Used $5.00 North Books;\n");
}

TEST_F(EditionsServer, FeedOffersCountAsSoonAsTheyAreImported)
{
    // The store is declared before the server that is given its address, so it also outlives the
    // server.
    CSqliteOfferStore offers(m_dir / "offers.sqlite");
    CServerHarness server({}, false, &offers, m_dir / "editions.sqlite");
    // Committing a feed replaces what the same store offered before: after the second call only
    // the $7.00 offer is left, not both.
    const auto feed = [&](const std::string& price) {
        auto writer = offers.BeginFeed("Feed Books");
        writer->Add(FeedOffer { editions::kTwelfth, "Used", price, "https://feed.example/12" });
        writer->Commit();
    };
    // Seen from the eleventh, the twelfth is the newest and so stands first. "none" for an empty
    // list and "-" for a missing price keep two different failures apart.
    const auto twelfth = [&] {
        const EditionsDocumentContents read
            = ReadEditionsDocument(Body(server, EditionsAddress(server.Settings(), editions::kEleventh)));
        return read.editions.empty() ? std::string("none") : read.editions.front().lowest.value_or("-");
    };
    const auto batch = [&] {
        return OffersList(ReadLowestDocument(
            Body(server, LowestAddress(server.Settings(), std::vector { editions::kTwelfth }))));
    };
    // Asking before the first import matters: the server has then already answered both addresses,
    // and must not repeat those answers once the feed is in.
    EXPECT_EQ(twelfth(), "-");
    EXPECT_EQ(batch(), editions::kTwelfth + ": Rental $30.00 North Books;\n");
    feed("$9.00");
    EXPECT_EQ(twelfth(), "$9.00");
    EXPECT_EQ(batch(), editions::kTwelfth + ": Used $9.00 Feed Books; Rental $30.00 North Books;\n");
    feed("$7.00");
    EXPECT_EQ(twelfth(), "$7.00");
    EXPECT_EQ(batch(), editions::kTwelfth + ": Used $7.00 Feed Books; Rental $30.00 North Books;\n");
}

TEST_F(EditionsServer, ACatalogueBuiltBeforeWorksAnswersWithoutEditions)
{
    {
        // The connection lives only in this inner block, so it is gone before the server opens the
        // same file.
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open((m_dir / "editions.sqlite").c_str(), &raw), SQLITE_OK);
        SqliteConnection db(raw);
        ExecuteSql(db.get(), "DROP TABLE edition_links; DROP TABLE works;");
    }
    CServerHarness server({}, false, nullptr, m_dir / "editions.sqlite");
    EXPECT_EQ(Body(server, EditionsAddress(server.Settings(), editions::kEleventh)),
        std::string(kServedDeclaration) + "<results/>\n");
    // Offers don't depend on the dropped tables, so the batch answer stays complete.
    EXPECT_EQ(OffersList(ReadLowestDocument(
                  Body(server, LowestAddress(server.Settings(), std::vector { editions::kTenth })))),
        editions::kTenth + ": Used $24.00 South & Sons;\n");
}
