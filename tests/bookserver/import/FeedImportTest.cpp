// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// Store feeds: the line checks, the import against the fixture catalogue, and a running server that
// answers with a feed's offers from its next request on.
#include "bookserver/import/FeedImport.h"
#include "ServerHarness.h"
#include "bookserver/catalogue/Catalogue.h"
#include "bookserver/offers/SqliteOfferStore.h"
#include "bookserver/program/ImportOffersCommand.h"
#include "service/BookDetailsReader.h"
#include "service/BookRow.h"
#include "service/SearchResultsReader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>

using namespace folioquest;

namespace {

const std::string kHeader = "isbn\tnote\tprice\tlink\n";

class FeedImportTest : public ::testing::Test
{
protected:
    FeedImportTest()
        : m_server({}, true)
    {
    }

    std::string WriteFeed(const std::string& name, const std::string& text)
    {
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before the path is returned. Binary mode keeps a "\r\n" in the text as those two bytes
        // on every platform.
        const auto path = m_dir / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    // The whole command as the operator runs it: exit code, standard output, standard error.
    struct Run
    {
        // Starts at -1, so a Run that was never filled in cannot pass for a success, which is 0.
        int exit = -1;
        std::string out;
        std::string err;
    };
    // Runs the command in this process against the catalogue file the harness server is using, so
    // a successful import shows in that server's later answers. The file name matters to callers
    // that check errors: a feed written as "bad.tsv" is reported as "bad.tsv:3: ...", and they
    // search for that part because the full path begins with the temporary directory.
    Run Import(const std::string& store, const std::string& feedText, const std::string& name = "feed.tsv")
    {
        const std::string feed = WriteFeed(name, feedText);
        std::ostringstream out;
        std::ostringstream err;
        const int exit = RunImportOffers(
            { "--catalogue", m_server.CataloguePath().string(), "--store", store, feed }, out, err);
        return Run { exit, out.str(), err.str() };
    }

    BookDetails Details(const std::string& isbn)
    {
        // Each call downloads the details again, so a call made after an import shows what the
        // server answers then.
        return ReadBookDetailsFile(m_server.Download(DetailsAddress(m_server.Settings(), isbn), "descr.xml"));
    }
    // "store price (note) link" of each offer, in document order.
    std::vector<std::string> Offers(const std::string& isbn)
    {
        std::vector<std::string> lines;
        // Nothing is sorted here, so comparing the whole list also checks the order the server
        // chose. An offer without a note shows as "()", as in "North Books $3.00 () ...".
        for (const BookOffer& offer : Details(isbn).offers)
            lines.push_back(offer.store + " " + PriceCell(offer) + " " + offer.link);
        return lines;
    }

    TempDir m_dir;
    // Its feed offers are asked anew for each request; the imports write the same file through
    // connections of their own, as the command does beside a running server.
    CServerHarness m_server;
};

// Adds nothing to the fixture; it gives the tests that look at the server's answers a suite name
// of their own.
class ServedFeedTest : public FeedImportTest
{
};

} // namespace

TEST(FeedLine, GoodLinesBecomeOffersInTheServiceForm)
{
    // The four rows write one ISBN in four ways: plain, hyphenated, and as ISBN-10 with and
    // without hyphens. All must come out as 9780465026562. Prices gain the dollar sign and two
    // decimals, so "7" becomes "$7.00" and "$0.5" becomes "$0.50". An empty note and an upper-case
    // scheme are accepted.
    const struct
    {
        const char* line;
        const char* isbn;
        const char* price;
    } cases[] = {
        { "9780465026562\tNew\t12.34\thttps://shop.example/b/1", "9780465026562", "$12.34" },
        { "978-0-465-02656-2\tUsed\t$12.30\thttp://shop.example/", "9780465026562", "$12.30" },
        { "0465026567\t\t7\tHTTP://SHOP.EXAMPLE", "9780465026562", "$7.00" },
        { "0-465-02656-7\tRental\t$0.5\thttps://user@shop.example:8080/a?b=c#d", "9780465026562", "$0.50" },
    };
    for (const auto& c : cases) {
        const auto parsed = ParseFeedLine(c.line);
        // The message reads the error text out of the variant, which would throw if it held an
        // offer. GoogleTest evaluates the streamed part on failure alone, so a good line never
        // gets there.
        ASSERT_TRUE(std::holds_alternative<FeedOffer>(parsed))
            << c.line << ": " << std::get<std::string>(parsed);
        EXPECT_EQ(std::get<FeedOffer>(parsed).isbn, c.isbn);
        EXPECT_EQ(std::get<FeedOffer>(parsed).price, c.price);
    }
}

TEST(FeedLine, BadLinesSayWhatIsWrong)
{
    // Each line has one defect, paired with a part of the message it must produce. 9780465026563
    // fails on its check digit: the weighted sum of the first twelve digits is 108, so the last
    // must be 2. The euro sign is a literal of its own because a hex escape takes every hex digit
    // after it, and would swallow the "12" of the price.
    const std::pair<const char*, const char*> cases[] = {
        { "9780465026562\tNew\t12.34", "4 tab-separated columns expected" },
        { "9780465026562\tNew\t12.34\thttps://a.example\textra", "found 5" },
        { "", "found 1" },
        { "9780465026563\tNew\t12.34\thttps://a.example", "is not an ISBN" },
        { "hello\tNew\t12.34\thttps://a.example", "\"hello\" is not an ISBN" },
        { "9780465026562\tNew\tcheap\thttps://a.example", "\"cheap\" is not a price" },
        { "9780465026562\tNew\t-1.00\thttps://a.example", "is not a price" },
        { "9780465026562\tNew\t12.345\thttps://a.example", "is not a price" },
        { "9780465026562\tNew\t\xE2\x82\xAC"
          "12.00\thttps://a.example",
            "is not a price" },
        { "9780465026562\tNew\t1,234.00\thttps://a.example", "is not a price" },
        { "9780465026562\tNew\t12.34\tftp://a.example/x", "is not an http or https address" },
        { "9780465026562\tNew\t12.34\tjavascript:alert(1)", "is not an http or https address" },
        { "9780465026562\tNew\t12.34\thttps://", "is not an http or https address" },
        { "9780465026562\tNew\t12.34\thttps://a.example/with space", "is not an http or https address" },
        { "9780465026562\tNe\x01w\t12.34\thttps://a.example", "control character" },
        { "9780465026562\tN\xFFw\t12.34\thttps://a.example", "not UTF-8" },
    };
    for (const auto& [line, what] : cases) {
        const auto parsed = ParseFeedLine(line);
        // Stops the test when a bad line was accepted, since the next check reads the error text
        // and would throw on an offer.
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << line;
        EXPECT_NE(std::get<std::string>(parsed).find(what), std::string::npos)
            << line << " gave: " << std::get<std::string>(parsed);
    }
}

TEST_F(ServedFeedTest, AFeedReplacesItsStoresOffersOnTheRunningServer)
{
    // The starting state, before any import: one shipped offer from each of two stores. The later
    // lists are read against it.
    EXPECT_EQ(Offers(fixture::kAwkwardIsbn),
        (std::vector<std::string> {
            "North Books $3.00 () " + m_server.Base() + "/store/north-books/" + fixture::kAwkwardIsbn,
            "South & Sons <Books> $12.50 (Used) " + m_server.Base() + "/store/south-sons/"
                + fixture::kAwkwardIsbn }));

    // The store named by its short name; ISBN-10 and hyphens; one ISBN the catalogue does not hold.
    const Run first = Import("south-sons",
        kHeader
            + "978-0-00-000000-2\tNew\t$2.50\thttps://south.example/qa\n"
              "0000000000\tUsed\t1.99\thttps://south.example/qa-used\r\n"
              "9781111111113\tNew\t5.00\thttps://south.example/unknown\n");
    // Of the three lines, two name the same book, once as a hyphenated ISBN-13 and once as the
    // ISBN-10 0000000000, and both count as imported. The unknown 9781111111113 is counted as
    // skipped and does not make the command fail.
    EXPECT_EQ(first.exit, 0) << first.err;
    EXPECT_EQ(first.out,
        "Imported 2 offers for South & Sons <Books>; skipped 1 line for ISBNs not in the catalogue.\n");
    EXPECT_TRUE(first.err.empty()) << first.err;
    // Answered at once, cheapest first, the store's shipped offer gone.
    EXPECT_EQ(Offers(fixture::kAwkwardIsbn),
        (std::vector<std::string> { "South & Sons <Books> $1.99 (Used) https://south.example/qa-used",
            "South & Sons <Books> $2.50 (New) https://south.example/qa",
            "North Books $3.00 () " + m_server.Base() + "/store/north-books/" + fixture::kAwkwardIsbn }));

    // The next feed of the store is its whole price list: what it no longer lists is gone.
    const Run second
        = Import("South & Sons <Books>", kHeader + "9780465026562\tNew\t4.00\thttps://south.example/geb\n");
    EXPECT_EQ(second.exit, 0) << second.err;
    // The second feed has no line for this book, so both offers of the first feed go although
    // nothing replaces them here. The offer of North Books stays, because a feed touches its own
    // store's offers alone. The store is given by its full name this time and must be recognised
    // as the same one.
    EXPECT_EQ(Offers(fixture::kAwkwardIsbn),
        (std::vector<std::string> {
            "North Books $3.00 () " + m_server.Base() + "/store/north-books/" + fixture::kAwkwardIsbn }));
    EXPECT_EQ(Offers(fixture::kGodelIsbn),
        (std::vector<std::string> { "South & Sons <Books> $4.00 (New) https://south.example/geb",
            "North Books $9.99 (Rental) " + m_server.Base() + "/store/north-books/" + fixture::kGodelIsbn }));

    // A store the catalogue does not know adds its offers under its own name.
    const Run third
        = Import("Corner Shop", kHeader + "9780465026562\tUsed\t$9.99\thttps://corner.example/1\n");
    EXPECT_EQ(third.exit, 0) << third.err;
    const auto godel = Offers(fixture::kGodelIsbn);
    // Stops here on a wrong count, because the next checks index the list directly.
    ASSERT_EQ(godel.size(), 3u);
    EXPECT_EQ(godel[1],
        "North Books $9.99 (Rental) " + m_server.Base() + "/store/north-books/" + fixture::kGodelIsbn)
        << "equal prices keep the catalogue's offers first";
    EXPECT_EQ(godel[2], "Corner Shop $9.99 (Used) https://corner.example/1");
}

TEST_F(ServedFeedTest, ABadLineRefusesTheWholeFeedAndChangesNothing)
{
    // Gives North Books a feed of its own first, so that the refused feeds have imported offers to
    // leave in place and not just the shipped ones. From here on Goedel, Escher, Bach has one
    // offer, at $1.00, and the other book has lost its North Books offer.
    ASSERT_EQ(Import("north-books", kHeader + "9780465026562\tNew\t1.00\thttps://north.example/1\n").exit, 0);
    const std::vector<std::string> before = Offers(fixture::kGodelIsbn);
    const std::vector<std::string> awkwardBefore = Offers(fixture::kAwkwardIsbn);

    // A valid line for the other book, at a price below its remaining offer. Were it kept from a
    // refused feed, it would show in the comparison with awkwardBefore.
    const std::string good = "9780000000002\tNew\t0.50\thttps://north.example/2\n";
    const struct
    {
        std::string text;
        const char* error;
    } feeds[] = {
        { kHeader + good + "9780465026562\tNew\tfree\thttps://north.example/3\n",
            "bad.tsv:3: \"free\" is not a price" },
        { kHeader + good + good + "9780465026562\tNew\t1.00\tmailto:x@y.example\n",
            "bad.tsv:4: \"mailto:x@y.example\" is not an http or https address" },
        { kHeader + "9780465026562\tNew\t1.00\n", "bad.tsv:2: 4 tab-separated columns expected" },
        { kHeader + good + "\n" + good, "bad.tsv:3: an empty line" },
        { "isbn,note,price,link\n" + good, "bad.tsv:1: the first line must be the header" },
        { "", "bad.tsv:1: the feed is empty" },
    };
    for (const auto& feed : feeds) {
        const Run run = Import("north-books", feed.text, "bad.tsv");
        EXPECT_NE(run.exit, 0);
        // Standard output stays empty on a refusal, so nothing there can be read as a successful
        // import.
        EXPECT_TRUE(run.out.empty()) << run.out;
        EXPECT_NE(run.err.find(feed.error), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("nothing changed"), std::string::npos) << run.err;
        EXPECT_EQ(Offers(fixture::kGodelIsbn), before);
        EXPECT_EQ(Offers(fixture::kAwkwardIsbn), awkwardBefore)
            << "not even the good lines before the bad one";
    }
    // A feed that ends with an empty line is whole.
    EXPECT_EQ(Import("north-books", kHeader + good + "\n\n").exit, 0);
    // This accepted feed lists the other book alone, so it takes away the $1.00 offer that
    // survived all the refusals. That offer was the book's last.
    EXPECT_EQ(Offers(fixture::kGodelIsbn).size(), 0u) << "North Books no longer lists the book";
}

TEST_F(ServedFeedTest, AnOverlongLineOrAPriceOfNothingRefusesTheFeed)
{
    ASSERT_EQ(Import("north-books", kHeader + "9780465026562\tNew\t1.00\thttps://north.example/1\n").exit, 0);
    const std::vector<std::string> before = Offers(fixture::kGodelIsbn);
    const std::string good = "9780000000002\tNew\t0.50\thttps://north.example/2\n";
    // Over 100000 bytes in one line, well past the limit of 65536. Apart from its length it has
    // the shape of a good line, with four columns, a known ISBN and a valid price.
    const std::string overlong
        = "9780465026562\tNew\t1.00\thttps://north.example/" + std::string(100000, 'x');
    // The overlong line comes once with more lines after it and once as the unterminated end of
    // the file, so the limit must hold without a newline being found. An overlong header has its
    // own message. A zero price has a valid form but is refused for its value, and the message
    // quotes it as written, "$0" and not "$0.00".
    const struct
    {
        std::string text;
        std::string error;
    } feeds[] = {
        { kHeader + good + overlong + "\n" + good,
            "bad.tsv:3: a line longer than 65536 bytes; no line of a feed is" },
        { kHeader + good + overlong, "bad.tsv:3: a line longer than 65536 bytes" },
        { std::string(70000, 'i') + "\n" + good, "bad.tsv:1: the header is a line longer than 65536 bytes" },
        { kHeader + good + "9780465026562\tNew\t0.00\thttps://north.example/3\n",
            "bad.tsv:3: \"0.00\" is not above zero" },
        { kHeader + "9780465026562\tNew\t$0\thttps://north.example/3\n",
            "bad.tsv:2: \"$0\" is not above zero" },
    };
    for (const auto& feed : feeds) {
        const Run run = Import("north-books", feed.text, "bad.tsv");
        EXPECT_EQ(run.exit, 1);
        EXPECT_NE(run.err.find(feed.error), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("nothing changed"), std::string::npos) << run.err;
        EXPECT_EQ(Offers(fixture::kGodelIsbn), before);
    }
    // A line just under the limit is a line like any other.
    const std::string longLink = "https://north.example/" + std::string(60000, 'y');
    const Run run = Import("north-books", kHeader + "9780465026562\tNew\t2.00\t" + longLink + "\n");
    EXPECT_EQ(run.exit, 1) << "a link longer than 2000 bytes, read whole";
    EXPECT_NE(run.err.find("is not an http or https address"), std::string::npos) << run.err;
}

TEST_F(FeedImportTest, CommandLineMistakesAreUsageErrors)
{
    std::ostringstream out;
    std::ostringstream err;
    // Without --store the command line itself is wrong, which gives exit code 2 and the usage
    // text. A command line that is complete but names an unusable file gives 1, as the two runs
    // below show.
    EXPECT_EQ(RunImportOffers({ "--catalogue", m_server.CataloguePath().string(), "feed.tsv" }, out, err), 2);
    EXPECT_NE(err.str().find("Usage: folioquest-bookserver import-offers"), std::string::npos);
    const Run missingFeed = Import("north-books", "");
    // Import has just written this file. Removing it leaves a path in an existing directory with
    // no file behind it.
    std::filesystem::remove(m_dir / "feed.tsv");
    std::ostringstream err2;
    EXPECT_EQ(RunImportOffers({ "--catalogue", m_server.CataloguePath().string(), "--store", "x",
                                  (m_dir / "feed.tsv").string() },
                  out, err2),
        1);
    EXPECT_NE(err2.str().find("cannot read"), std::string::npos) << err2.str();
    // Every run gets a fresh error stream, so a message from an earlier run cannot satisfy a later
    // check.
    std::ostringstream err3;
    EXPECT_EQ(RunImportOffers(
                  { "--catalogue", (m_dir / "none.sqlite").string(), "--store", "x", "f.tsv" }, out, err3),
        1);
    EXPECT_NE(err3.str().find("cannot open the catalogue"), std::string::npos) << err3.str();
}

TEST_F(ServedFeedTest, SearchesAndDetailsAreAnsweredWhileALargeFeedImports)
{
    // Every line names a book of the catalogue (the algebra books), so the import writes them all; the
    // last one is the only one for Goedel, Escher, Bach.
    std::vector<std::string> algebra;
    for (const std::string& row : ReadSearchResultsFile(
             m_server.Download(SearchAddress(m_server.Settings(), "algebra", 1), "search.xml"))
                                      .rows)
        algebra.push_back(*ExtractIsbn(row));
    // The count matters twice: the feed spreads its lines over these books by the remainder of the
    // line index, and the offer count at the end is worked out from it.
    ASSERT_EQ(algebra.size(), 10u);
    std::string feed = kHeader;
    constexpr int kLines = 200000;
    feed.reserve(std::size_t(kLines) * 48);
    // Writes 199999 lines, one short of kLines, leaving room for the line added after the loop.
    // Prices run from 10.00 to 99.00, and the number in each link makes every offer distinct.
    for (int i = 0; i + 1 < kLines; ++i)
        feed += algebra[std::size_t(i) % algebra.size()] + "\tUsed\t" + std::to_string(10 + i % 90)
            + ".00\thttps://big.example/" + std::to_string(i) + "\n";
    feed += "9780465026562\tUsed\t1.00\thttps://big.example/geb\n";
    const std::string path = WriteFeed("big.tsv", feed);

    // Set by the importer as its last step and polled by the loop below. It has to be atomic
    // because two threads use it at the same time; the plain Run beside it is read here only after
    // the join.
    std::atomic<bool> done { false };
    Run run;
    std::thread importer([&] {
        std::ostringstream out;
        std::ostringstream err;
        run.exit = RunImportOffers(
            { "--catalogue", m_server.CataloguePath().string(), "--store", "Big Store", path }, out, err);
        run.out = out.str();
        run.err = err.str();
        done = true;
    });
    int answered = 0;
    // The second condition makes at least one round of requests happen even when the import is
    // finished before the loop first looks.
    while (!done || answered == 0) {
        const auto results = ReadSearchResultsFile(
            m_server.Download(SearchAddress(m_server.Settings(), "algebra", 1), "search.xml"));
        ASSERT_EQ(results.rows.size(), 10u);
        const auto details = Details(fixture::kGodelIsbn);
        // Before the feed is committed the book has its one shipped offer; afterwards the feed's too.
        ASSERT_TRUE(details.offers.size() == 1u || details.offers.size() == 2u) << details.offers.size();
        ++answered;
    }
    // Must come before the result is read: the join makes the thread's writes to run visible here.
    importer.join();
    EXPECT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(
        run.out, "Imported 200000 offers for Big Store; skipped 0 lines for ISBNs not in the catalogue.\n");
    EXPECT_EQ(Offers(fixture::kGodelIsbn),
        (std::vector<std::string> { "Big Store $1.00 (Used) https://big.example/geb",
            "North Books $9.99 (Rental) " + m_server.Base() + "/store/north-books/" + fixture::kGodelIsbn }));
    // Ten books share 199999 lines, with indexes 0 to 199998. The first book gets 0, 10, ...
    // 199990, which is 20000 offers, and its shipped one makes 20001. The tenth book would have
    // one fewer, as index 199999 is not written.
    EXPECT_EQ(Details(algebra[0]).offers.size(), 1u + kLines / algebra.size());
}

namespace {

// Offers kept in memory; its writer fails at a chosen offer, as a full disk or a lost database would.
class CRecordingOffers : public COfferSource
{
public:
    // With the default of 0 the writer never fails, because the count is raised before it is
    // compared and so is at least 1.
    explicit CRecordingOffers(std::size_t failAt = 0)
        : m_nFailAt(failAt)
    {
    }
    FeedOffers OffersFor(std::string_view) override { return {}; }
    std::unique_ptr<COfferFeedWriter> BeginFeed(std::string_view) override
    {
        // The writer keeps a reference to this object, which must therefore outlive it.
        return std::make_unique<CWriter>(*this);
    }

    // Counts the calls of Add, including the one that throws and those whose feed is never
    // committed. Comparing it with committedLinks tells offers that were written and dropped from
    // offers never written.
    std::size_t written = 0;
    std::vector<std::string> committedLinks;

private:
    class CWriter : public COfferFeedWriter
    {
    public:
        explicit CWriter(CRecordingOffers& offers)
            : m_offers(offers)
        {
        }
        void Add(const FeedOffer& offer) override
        {
            // The failing offer is counted but its link is not stored: with failAt 3000, written
            // ends at 3000 while 2999 links are held.
            if (++m_offers.written == m_offers.m_nFailAt)
                throw std::runtime_error("the disk is full");
            m_links.push_back(offer.link);
        }
        // The links reach the recorder here and nowhere else, so a writer destroyed without Commit
        // leaves committedLinks as it was.
        void Commit() override { m_offers.committedLinks = std::move(m_links); }

    private:
        CRecordingOffers& m_offers;
        std::vector<std::string> m_links;
    };
    std::size_t m_nFailAt;
};

// A feed long enough to be read well ahead of its writing: every line for a book of the catalogue.
std::string LongFeed(int lines)
{
    std::string feed = kHeader;
    // The link ends in the index of its line, counted from 0, so a link's place in the committed
    // list can be checked against its own text.
    for (int i = 0; i < lines; ++i)
        feed += fixture::kGodelIsbn + "\tUsed\t1.00\thttps://long.example/" + std::to_string(i) + "\n";
    return feed;
}

} // namespace

TEST_F(FeedImportTest, LongFeedsAreWrittenWholeInOrderOrNotAtAll)
{
    // Calls ImportFeed directly, not through the command, so that the recording store can take the
    // place of the real one. The catalogue is still the server's file, which holds the book that
    // every line names.
    CCatalogue catalogue(m_server.CataloguePath());
    constexpr int kLines = 50000;
    const std::string whole = LongFeed(kLines);

    CRecordingOffers offers;
    const FeedImportResult good = ImportFeed(WriteFeed("long.tsv", whole), "Long", catalogue, offers);
    EXPECT_EQ(good.error, "");
    EXPECT_EQ(good.imported, std::uint64_t(kLines));
    ASSERT_EQ(offers.committedLinks.size(), std::size_t(kLines));
    // With the total already checked, these spots show that the order held: a line lost or doubled
    // before one of them would shift the number found there.
    for (int i : { 0, 2047, 2048, kLines - 1 })
        EXPECT_EQ(offers.committedLinks[std::size_t(i)], "https://long.example/" + std::to_string(i));

    // A bad line near the end, long after the first offers were written.
    CRecordingOffers refusing;
    const FeedImportResult bad = ImportFeed(
        WriteFeed("bad.tsv", whole + "9780465026562\tUsed\tfree\thttps://long.example/x\n" + LongFeed(10)),
        "Long", catalogue, refusing);
    EXPECT_NE(bad.error.find("bad.tsv:" + std::to_string(kLines + 2) + ": \"free\" is not a price"),
        std::string::npos)
        << bad.error;
    EXPECT_GT(refusing.written, 0u) << "the offers before it were written, then dropped";
    EXPECT_TRUE(refusing.committedLinks.empty());

    // A writer that fails stops the reading; its failure is the import's.
    CRecordingOffers failing(3000);
    // A bad line is reported in the result's error, but an exception from the writer comes out of
    // ImportFeed itself, so a caller has to handle both.
    EXPECT_THROW(ImportFeed(WriteFeed("long.tsv", whole), "Long", catalogue, failing), std::runtime_error);
    // Exactly 3000 means that no further offer was handed to the writer once it had thrown.
    EXPECT_EQ(failing.written, 3000u);
    EXPECT_TRUE(failing.committedLinks.empty());
}
