// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// A Merchant Center feed's shipping and free shipping threshold: read from text and XML items, checked,
// and made the store's terms by the import (the most common among the items), which a running server
// answers at /api_stores.php from its next request.
#include "FeedEntryText.h"
#include "ServerHarness.h"
#include "bookserver/feeds/MerchantFeed.h"
#include "bookserver/program/ImportOffersCommand.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace folioquest;
using namespace std::chrono;

namespace {

const sys_seconds kShippingNow = sys_days(2026y / June / 15) + hours(12);

// "shipping / free over" of each entry, or what EntryText says of an entry that is no offer.
std::vector<std::string> ShippingLines(const std::string& feed)
{
    std::istringstream in(feed);
    const std::unique_ptr<CFeedEntries> entries = ReadMerchantFeed(in, kShippingNow);
    std::vector<std::string> lines;
    FeedEntry entry;
    while (entries->Next(entry))
        lines.push_back(
            entry.kind == FeedEntryKind::Offers ? entry.shipping + " / " + entry.freeOver : EntryText(entry));
    return lines;
}

const std::string kTextHeader = "id\tgtin\tprice\tavailability\tlink\tshipping\tfree_shipping_threshold\n";

std::string TextItem(const std::string& gtin, const std::string& price, const std::string& shipping,
    const std::string& threshold)
{
    return "B\t" + gtin + "\t" + price + "\tin_stock\thttps://shop.example/" + gtin + "\t" + shipping + "\t"
        + threshold + "\n";
}

std::string RssItem(const std::string& inside)
{
    return "<?xml version=\"1.0\"?>\n<rss version=\"2.0\" xmlns:g=\"http://base.google.com/ns/1.0\"><channel>"
           "<item><g:id>B</g:id><g:gtin>9780131816299</g:gtin><g:price>60.00 USD</g:price>"
           "<g:availability>in_stock</g:availability><link>https://shop.example/1</link>"
        + inside + "</item></channel></rss>\n";
}

} // namespace

TEST(MerchantShipping, TheGroupsPriceByTheSubAttributesTheHeaderNames)
{
    const struct
    {
        std::string value;
        std::string attribute;
        std::vector<std::string> subAttributes;
        std::optional<std::string> price;
    } cases[] = {
        { "US:CA:Overnight:16.00 USD", "shipping", {}, "16.00 USD" },
        { "US::Standard:4.95 USD,US:NY:Express:12.00 USD", "shipping", {}, "4.95 USD" },
        { ":::4.95 USD", "shipping", {}, "4.95 USD" },
        { "US:6.49 USD", "shipping", { "country", "price" }, "6.49 USD" },
        { "US:6.49 USD", "shipping", {}, std::nullopt },
        { "US:35.00 USD", "free_shipping_threshold", {}, "35.00 USD" },
        { "35.00 USD", "free_shipping_threshold", { "price_threshold" }, "35.00 USD" },
        { "US:CA:35.00 USD", "free_shipping_threshold", {}, std::nullopt },
        { "US:Standard", "shipping", { "country", "service" }, std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(GroupPrice(c.value, c.attribute, c.subAttributes), c.price) << c.value;
}

TEST(MerchantShipping, ItemsGiveTheirFirstGroupInTheServicesPricesInTextAndXml)
{
    EXPECT_EQ(
        ShippingLines(kTextHeader + TextItem("9780131816299", "60 USD", "US:CA:Ground:4.95 USD", "US:35 USD")
            + TextItem("9780321295354", "50 EUR", "DE::Standard:3.00 EUR,DE::Express:9.00 EUR", "")
            + TextItem("9780131103627", "40 USD", "", "US:35 USD")),
        (std::vector<std::string> { "$4.95 / $35.00",
            "\xE2\x82\xAC"
            "3.00 / ",
            " / $35.00" }));
    EXPECT_EQ(ShippingLines("id\tgtin\tprice\tavailability\tlink\tShipping(Country:Price)\n"
                            "B\t9780131816299\t60 USD\tin_stock\thttps://shop.example/1\tUS:6.49 USD\n"),
        std::vector<std::string> { "$6.49 / " });

    EXPECT_EQ(ShippingLines(
                  RssItem("<g:shipping><g:country>US</g:country><g:service>Standard</g:service>"
                          "<g:price>4.95 USD</g:price></g:shipping>"
                          "<g:shipping><g:country>US</g:country><g:price>12.00 USD</g:price></g:shipping>"
                          "<g:free_shipping_threshold><g:country>US</g:country>"
                          "<g:price_threshold>35.00 USD</g:price_threshold></g:free_shipping_threshold>")),
        std::vector<std::string> { "$4.95 / $35.00" });
    EXPECT_EQ(ShippingLines(RssItem("")), std::vector<std::string> { " / " });
}

TEST(MerchantShipping, AShippingPriceThatDoesNotReadOrIsInAnotherCurrencyRefusesTheFeed)
{
    const struct
    {
        std::string feed;
        std::string fault;
    } cases[] = {
        { kTextHeader + TextItem("9780131816299", "60 USD", "US:CA:Ground:free", ""),
            "fault 2: item 1, shipping: \"free\" is not a price (4.95 USD)" },
        { kTextHeader + TextItem("9780131816299", "60 USD", "US::Standard:4.95 EUR", ""),
            "fault 2: item 1, shipping: \"4.95 EUR\" is not in the currency of the price" },
        { kTextHeader + TextItem("9780131816299", "60 USD", "US:4.95 USD", ""),
            "fault 2: item 1, shipping: \"US:4.95 USD\" does not have the fields its header names" },
        { kTextHeader + TextItem("9780131816299", "60 USD", "", "US:thirty USD"),
            "fault 2: item 1, free_shipping_threshold: \"thirty USD\" is not a price (4.95 USD)" },
        { RssItem("<g:shipping><g:price>4.95</g:price></g:shipping>"),
            "fault 2: item 1, shipping: \"4.95\" is not a price (4.95 USD)" },
    };
    for (const auto& c : cases) {
        const std::vector<std::string> lines = ShippingLines(c.feed);
        ASSERT_EQ(lines.size(), 1u) << c.fault;
        EXPECT_EQ(lines[0], c.fault);
    }
}

namespace {

class FeedShippingImport : public ::testing::Test
{
protected:
    FeedShippingImport()
        : m_server({}, true)
    {
    }

    struct Run
    {
        int exit = -1;
        std::string out;
        std::string err;
    };
    Run Import(const std::string& feed)
    {
        const std::filesystem::path path = m_dir / "feed.txt";
        std::ofstream(path, std::ios::binary) << feed;
        std::ostringstream out;
        std::ostringstream err;
        const int exit = RunImportOffers({ "--catalogue", m_server.CataloguePath().string(), "--store",
                                             "south-sons", "--format", "merchant", path.string() },
            out, err);
        return Run { exit, out.str(), err.str() };
    }
    std::string Stores()
    {
        const auto answer = m_server.Get("/api_stores.php?auth_code=" + kTestAccessCode);
        return answer ? answer->body : std::string();
    }

    TempDir m_dir;
    CServerHarness m_server;
};

const std::string kSouthName = "<name>South &amp; Sons &lt;Books&gt;</name>";

} // namespace

TEST_F(FeedShippingImport, TheMostCommonTermsOfTheItemsReplaceTheStoresAndTheImportSaysSo)
{
    // Three items (one for a book the catalogue lacks) say $4.95 and free at $35, one says $6.00.
    const Run run = Import(kTextHeader + TextItem("9780131816299", "60 USD", "US::Standard:6.00 USD", "")
        + TextItem("9780321295354", "50 USD", "US::Standard:4.95 USD", "US:35 USD")
        + TextItem("9780262033848", "70 USD", "US::Standard:4.95 USD", "US:35 USD")
        + TextItem("9780131103627", "40 USD", "US::Standard:4.95 USD", "US:35 USD")
        + TextItem("9780465026562", "9 USD", "", ""));
    ASSERT_EQ(run.exit, 0) << run.err;
    EXPECT_NE(
        run.out.find("Shipping for South & Sons <Books>: $4.95 an order, free at $35.00 or more, the most "
                     "common terms: 3 of the 4 items that give shipping say so, the others differ.\n"),
        std::string::npos)
        << run.out;
    EXPECT_NE(Stores().find("<store>" + kSouthName
                  + "<shipping>$4.95</shipping><perbook>$0.00</perbook><freeover>$35.00</freeover></store>"),
        std::string::npos)
        << Stores();

    // Equally common terms: the first seen. A feed without shipping, or a refused one, leaves them.
    ASSERT_EQ(Import(kTextHeader + TextItem("9780131816299", "60 USD", "US::Standard:2.00 USD", "")
                  + TextItem("9780321295354", "50 USD", "US::Standard:3.00 USD", ""))
                  .exit,
        0);
    const std::string two
        = "<store>" + kSouthName + "<shipping>$2.00</shipping><perbook>$0.00</perbook></store>";
    EXPECT_NE(Stores().find(two), std::string::npos) << Stores();
    const Run plain = Import(
        "id\tgtin\tprice\tavailability\tlink\nB\t9780131816299\t61 USD\tin_stock\thttps://a.example/\n");
    ASSERT_EQ(plain.exit, 0) << plain.err;
    EXPECT_EQ(plain.out.find("Shipping"), std::string::npos) << plain.out;
    EXPECT_EQ(Import(kTextHeader + TextItem("9780131816299", "60 USD", "US::Standard:1.00 USD", "")
                  + TextItem("9780321295354", "fifty", "", ""))
                  .exit,
        1);
    EXPECT_NE(Stores().find(two), std::string::npos) << Stores();
}
