// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// Shipping terms beside the catalogue: kept, replaced with a feed or on their own, forgotten, kept across
// an offers file from before they were, and set by the store-terms command.
#include "FixtureCatalogue.h"
#include "TempDir.h"
#include "bookserver/answers/Documents.h"
#include "bookserver/catalogue/Catalogue.h"
#include "bookserver/offers/SqliteOfferStore.h"
#include "bookserver/program/StoreTermsCommand.h"
#include "service/SqliteHandles.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace folioquest;

namespace {

// Checks how shipping terms are stored, merged and edited. The first fixture drives
// CSqliteOfferStore directly on a database file, and blocks end one connection before the next
// opens that file, so the later reads come from disk. MergeTerms is tested on plain values. The
// command fixture calls RunStoreTerms inside the test process and then reads the offers file back
// to see what was kept. Terms are compared inside EXPECT_TRUE, because this operator lies outside
// the lookup that GoogleTest's EXPECT_EQ does.
bool operator==(const ShippingTerms& a, const ShippingTerms& b)
{
    // Prices are compared as text, so "$4.00" and "$4" would differ. A field added to
    // ShippingTerms has to be added here too, or the tests would not notice a change in it.
    return a.storeName == b.storeName && a.shipping == b.shipping && a.perBook == b.perBook
        && a.freeOver == b.freeOver;
}

const ShippingTerms kNorth { "North Books", "$4.00", "$1.00", "$50.00" };
// The name carries characters that are special in XML and sorts after "North Books", which the
// checks on order rely on. The empty last field means there is no subtotal at which shipping
// becomes free.
const ShippingTerms kSouth { "South & Sons <Books>", "$2.00", "$0.00", "" };

// GoogleTest makes a new fixture object for each test, so each starts with its own folder and no
// offers file, while openings within one test share the same path.
class SqliteStoreTerms : public ::testing::Test
{
protected:
    std::filesystem::path Path() const { return m_dir / "catalogue.offers.sqlite"; }

    TempDir m_dir;
};

} // namespace

TEST_F(SqliteStoreTerms, KeptReplacedAndForgottenAcrossReopening)
{
    {
        CSqliteOfferStore store(Path());
        EXPECT_TRUE(store.Terms().terms.empty());
        store.SetTerms(kNorth.storeName, kNorth);
        store.SetTerms(kSouth.storeName, kSouth);
        // A second SetTerms for a name replaces the first: three calls for two names must leave
        // two entries, with North Books at $5.00 and its old $50.00 threshold gone.
        store.SetTerms(kNorth.storeName, ShippingTerms { "North Books", "$5.00", "$0.00", "" });
    }
    CSqliteOfferStore store(Path());
    FeedTerms read = store.Terms();
    ASSERT_EQ(read.terms.size(), 2u);
    EXPECT_TRUE(read.terms[0] == (ShippingTerms { "North Books", "$5.00", "$0.00", "" }));
    EXPECT_TRUE(read.terms[1] == kSouth);
    EXPECT_TRUE(read.forgottenStores.empty());

    // Passing nullopt does more than delete the terms. The name moves to forgottenStores, which is
    // what lets MergeTerms suppress terms that the catalogue ships for that store.
    store.SetTerms(kSouth.storeName, std::nullopt);
    read = store.Terms();
    ASSERT_EQ(read.terms.size(), 1u);
    EXPECT_EQ(read.forgottenStores, std::vector<std::string> { kSouth.storeName });
}

TEST_F(SqliteStoreTerms, AFeedReplacesTheTermsWithItsOffersOnlyWhenCommittedAndOnlyWhenItCarriesThem)
{
    CSqliteOfferStore store(Path());
    store.SetTerms(kNorth.storeName, kNorth);
    const ShippingTerms fromFeed { "North Books", "$3.00", "$0.00", "$25.00" };
    {
        // The writer lives in its own block so that its destructor has run before the checks
        // below. Without Commit both the offer and the terms must be discarded together.
        auto writer = store.BeginFeed(kNorth.storeName);
        writer->Add(FeedOffer { "9780465026562", "New", "$9.00", "https://north.example/1" });
        writer->SetTerms(fromFeed);
        // Dropped without Commit: neither the offers nor the terms.
    }
    EXPECT_TRUE(store.Terms().terms.at(0) == kNorth);
    EXPECT_FALSE(store.FeedPrice(kNorth.storeName).hasFeed);

    {
        auto writer = store.BeginFeed(kNorth.storeName);
        writer->Add(FeedOffer { "9780465026562", "New", "$9.00", "https://north.example/1" });
        writer->SetTerms(fromFeed);
        writer->Commit();
    }
    // The committed terms differ from kNorth in all three prices, so a partial replacement would
    // show here as well as a missing one.
    EXPECT_TRUE(store.Terms().terms.at(0) == fromFeed);
    const FeedPriceSample sample = store.FeedPrice(kNorth.storeName);
    EXPECT_TRUE(sample.hasFeed);
    EXPECT_EQ(sample.firstPrice, "$9.00");

    // A feed that says nothing of shipping leaves the terms as they are; an empty feed has no price.
    store.BeginFeed(kNorth.storeName)->Commit();
    EXPECT_TRUE(store.Terms().terms.at(0) == fromFeed);
    // Having a feed and having a price are separate answers. The empty feed still counts as a
    // feed, but it has replaced the earlier offers, so the $9.00 is gone.
    EXPECT_TRUE(store.FeedPrice(kNorth.storeName).hasFeed);
    EXPECT_FALSE(store.FeedPrice(kNorth.storeName).firstPrice);
}

TEST_F(SqliteStoreTerms, AnOffersFileFromBeforeTermsKeepsItsOffersAndTakesTerms)
{
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(Path().c_str(), &raw), SQLITE_OK);
        SqliteConnection db(raw);
        // The tables are written by hand, without one for terms, to stand for an older file. The
        // feed's first_row and last_row are both 1, the rowid SQLite gives to the first row put
        // into the empty feed_offers table.
        ExecuteSql(db.get(),
            "CREATE TABLE feeds(id INTEGER PRIMARY KEY AUTOINCREMENT, store TEXT NOT NULL, imported INTEGER "
            "NOT "
            "NULL, first_row INTEGER, last_row INTEGER);"
            "CREATE TABLE feed_offers(feed INTEGER NOT NULL, isbn TEXT NOT NULL, note TEXT NOT NULL,"
            " price TEXT NOT NULL, link TEXT NOT NULL);"
            "CREATE INDEX feed_offers_by_isbn ON feed_offers(isbn);"
            "CREATE TABLE retired_rows(first_row INTEGER NOT NULL, last_row INTEGER NOT NULL);"
            "INSERT INTO feeds VALUES(1, 'North Books', 0, 1, 1);"
            "INSERT INTO feed_offers VALUES(1, '9780465026562', 'Used', '$7.00', 'https://north.example/7');"
            "PRAGMA application_id = 1179733830;");
    }
    // Opening the older file must make it ready for terms without losing its offers: the $7.00
    // offer is still found, the terms read as empty rather than failing, and SetTerms then works.
    CSqliteOfferStore store(Path());
    const FeedOffers offers = store.OffersFor("9780465026562");
    ASSERT_EQ(offers.offers.size(), 1u);
    EXPECT_EQ(offers.offers[0].price, "$7.00");
    EXPECT_TRUE(store.Terms().terms.empty());
    EXPECT_EQ(store.FeedPrice("North Books").firstPrice, "$7.00");
    store.SetTerms(kNorth.storeName, kNorth);
    EXPECT_TRUE(store.Terms().terms.at(0) == kNorth);
}

TEST(MergeTerms, TermsKeptWithTheOffersReplaceOrForgetShippedOnesInTheOrderOfNames)
{
    const ShippingTerms shippedNorth { "North Books", "$1.00", "$0.00", "" };
    const ShippingTerms shippedZed { "Zed", "$1.00", "$0.00", "" };
    FeedTerms feeds;
    // The kept terms are listed out of order on purpose. Zed is dropped as forgotten, North Books
    // goes from the shipped $1.00 to $4.00, South & Sons is added, and the forgotten "Nobody",
    // which matches nothing, has no effect. The result is sorted by name.
    feeds.terms = { kSouth, kNorth };
    feeds.forgottenStores = { "Zed", "Nobody" };
    const std::vector<ShippingTerms> merged = MergeTerms({ shippedZed, shippedNorth }, feeds);
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_TRUE(merged[0] == kNorth);
    EXPECT_TRUE(merged[1] == kSouth);
    // Sorting does not depend on there being kept terms: with none, the shipped Zed, given first,
    // still comes after North Books.
    EXPECT_EQ(MergeTerms({ shippedZed, shippedNorth }, {}).front().storeName, "North Books");
}

namespace {

class StoreTermsCommand : public ::testing::Test
{
protected:
    // The folder member is constructed before this body runs, so Catalogue() already has a valid
    // path to build in.
    StoreTermsCommand() { fixture::BuildFixtureCatalogue(Catalogue()); }

    std::filesystem::path Catalogue() const { return m_dir / "catalogue.sqlite"; }

    struct Run
    {
        int exit = -1;
        std::string out;
        std::string err;
    };
    Run Terms(std::vector<std::string> arguments)
    {
        // The catalogue goes in front so that a case ending in an option without its value still
        // ends that way. Appended, "--catalogue" would follow a bare "--shipping" and could be
        // taken for its value.
        arguments.insert(arguments.begin(), { "--catalogue", Catalogue().string() });
        std::ostringstream out;
        std::ostringstream err;
        const int exit = RunStoreTerms(arguments, out, err);
        return Run { exit, out.str(), err.str() };
    }
    // Derives the offers path from the catalogue path and opens the store afresh on each call, so
    // the answer reflects what the command saved rather than anything held in memory.
    FeedTerms Kept() { return CSqliteOfferStore(OfferStorePathFor(Catalogue())).Terms(); }

    TempDir m_dir;
};

} // namespace

TEST_F(StoreTermsCommand, SetsTermsByAShortNameAsFeedsWritePricesThenForgetsThem)
{
    // The short name has to resolve to the store's full name, which is what the output and the
    // kept terms show. "35 USD" becomes "$35.00", and the missing --per-book becomes "$0.00".
    const Run set = Terms({ "--store", "south-sons", "--shipping", "3.99 USD", "--free-over=35 USD" });
    EXPECT_EQ(set.exit, 0) << set.err;
    EXPECT_EQ(set.out,
        "South & Sons <Books>: shipping $3.99 an order, $0.00 for each further book, free at a subtotal of "
        "$35.00 or more.\n");
    FeedTerms kept = Kept();
    ASSERT_EQ(kept.terms.size(), 1u);
    EXPECT_TRUE(kept.terms[0] == (ShippingTerms { "South & Sons <Books>", "$3.99", "$0.00", "$35.00" }));

    const Run perBook
        = Terms({ "--store", "North Books", "--shipping", "4.50 USD", "--per-book", "1.25 USD" });
    EXPECT_EQ(perBook.exit, 0) << perBook.err;
    EXPECT_NE(perBook.out.find("$1.25 for each further book, never free"), std::string::npos) << perBook.out;

    const Run cleared = Terms({ "--store", "south-sons", "--clear" });
    EXPECT_EQ(cleared.exit, 0) << cleared.err;
    kept = Kept();
    ASSERT_EQ(kept.terms.size(), 1u);
    EXPECT_EQ(kept.terms[0].storeName, "North Books");
    EXPECT_EQ(kept.forgottenStores, std::vector<std::string> { "South & Sons <Books>" });

    // A store the catalogue does not know has no offers to agree with: any one currency does.
    const Run euro
        = Terms({ "--store", "Libreria Nuova", "--shipping", "2.90 EUR", "--free-over", "29 EUR" });
    EXPECT_EQ(euro.exit, 0) << euro.err;
    // The literal is split because a hex escape takes in as many hex digits as follow it: "\xAC2"
    // would be read as one escape, swallowing the 2 of the price.
    EXPECT_NE(euro.out.find("\xE2\x82\xAC"
                            "2.90 an order, \xE2\x82\xAC"
                            "0.00"),
        std::string::npos)
        << euro.out;
}

TEST_F(StoreTermsCommand, RefusesWhatDoesNotReadAsTermsAndChangesNothing)
{
    // Exit code 2 stands for arguments that cannot be read as terms. Code 1 is for the last case,
    // which is well formed but disagrees with the currency of the store's offers.
    const struct
    {
        std::vector<std::string> arguments;
        int exit;
        std::string said;
    } cases[] = {
        { { "--store", "north-books", "--shipping", "3.99" }, 2, "--shipping is a price with its currency" },
        { { "--store", "north-books", "--shipping", "cheap USD" }, 2, "not \"cheap USD\"" },
        { { "--store", "north-books", "--shipping", "-1.00 USD" }, 2, "--shipping is a price" },
        { { "--store", "north-books", "--shipping", "3.999 USD" }, 2, "--shipping is a price" },
        { { "--store", "north-books", "--shipping", "3.99 USD", "--free-over", "30 EUR" }, 2,
            "in one currency" },
        { { "--store", "north-books", "--shipping", "3.99 USD", "--clear" }, 2, "takes no prices" },
        { { "--store", "north-books", "--per-book", "1.00 USD" }, 2, "needs --shipping PRICE, or --clear" },
        { { "--shipping", "3.99 USD" }, 2, "needs --store NAME" },
        { { "--store", "north-books", "--shipping" }, 2, "--shipping needs a value" },
        { { "--store", "north-books", "--ship", "1 USD" }, 2, "unknown option --ship" },
        // North Books sells in dollars.
        { { "--store", "north-books", "--shipping", "3.99 EUR" }, 1,
            "the offers of North Books are in USD ($10.00); give its terms in USD" },
    };
    for (const auto& c : cases) {
        const Run run = Terms(c.arguments);
        EXPECT_EQ(run.exit, c.exit) << c.said;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
    }
    // All eleven cases ran against the same files, so one check after the loop covers them
    // together: neither terms nor a forgotten store was left behind.
    EXPECT_TRUE(Kept().terms.empty());
    EXPECT_TRUE(Kept().forgottenStores.empty());
    EXPECT_EQ(Terms({ "--help" }).out, StoreTermsUsage());
}

TEST_F(StoreTermsCommand, TermsFollowTheCurrencyOfTheStoresFeedOverItsShippedOffers)
{
    {
        // The shipped offers of North Books are in dollars, but this feed is priced in euros.
        // Terms in USD must now be refused and terms in EUR accepted. The block closes the store
        // before the command opens the same file.
        CSqliteOfferStore offers(OfferStorePathFor(Catalogue()));
        auto writer = offers.BeginFeed("North Books");
        writer->Add(FeedOffer { "9780465026562", "New",
            "\xE2\x82\xAC"
            "9.00",
            "https://north.example/1" });
        writer->Commit();
    }
    EXPECT_EQ(Terms({ "--store", "north-books", "--shipping", "3.99 USD" }).exit, 1);
    const Run euro = Terms({ "--store", "north-books", "--shipping", "3.99 EUR" });
    EXPECT_EQ(euro.exit, 0) << euro.err;
}

TEST(CatalogueTerms, ACatalogueFromBeforeShippedTermsHasNoneAndAnswersAnEmptyStoresDocument)
{
    TempDir dir;
    fixture::BuildFixtureCatalogue(dir / "catalogue.sqlite");
    {
        CCatalogue withTerms(dir / "catalogue.sqlite");
        ASSERT_EQ(withTerms.ShippedTerms().size(), 1u);
        EXPECT_EQ(withTerms.FirstShippedPrice("south-sons"), "$12.50");
        EXPECT_FALSE(withTerms.FirstShippedPrice("Nobody's Books"));
    }
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open((dir / "catalogue.sqlite").c_str(), &raw), SQLITE_OK);
        SqliteConnection db(raw);
        // Dropping the table turns a current catalogue into an older one. The reader above is
        // closed by then, and a new CCatalogue is opened afterwards so that it meets the file
        // without the table.
        ExecuteSql(db.get(), "DROP TABLE store_terms");
    }
    CCatalogue older(dir / "catalogue.sqlite");
    EXPECT_TRUE(older.ShippedTerms().empty());
    // With no terms the document still has its root element, so a client gets well-formed XML and
    // not an empty body.
    EXPECT_EQ(StoresDocument(older.ShippedTerms()),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<stores></stores>\n");
}
