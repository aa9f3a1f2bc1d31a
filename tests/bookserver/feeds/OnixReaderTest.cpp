// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// ONIX for Books 3.0: product records in reference names and short tags, and a publisher's price list
// as a store's offers.
#include "bookserver/feeds/OnixReader.h"
#include "FeedEntryText.h"
#include "TestData.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace folioquest;

namespace {

// Runs COnixReader over ONIX messages and checks the products it yields, then runs
// ReadOnixPriceList over the same kind of input and checks the store entries made from them.
// ReadProducts drains a reader and keeps its products, PriceList turns a test data file into lines
// of text, and Message builds a one-product document for the fault cases. Products come out one at
// a time until Next returns false, and Fault then tells a clean end from a broken message. Faults
// in a price list arrive as its last entry, prefixed with the line where they were found.
std::vector<OnixProduct> ReadProducts(std::istream& in, std::string* fault = nullptr)
{
    // One OnixProduct is handed to Next again and again, and push_back keeps a copy of each state
    // it had.
    COnixReader reader(in);
    std::vector<OnixProduct> products;
    OnixProduct product;
    while (reader.Next(product))
        products.push_back(product);
    // The fault is written as "LINE: what", and as an empty string when the reader ended without
    // one, so a caller can compare a single string for both outcomes.
    if (fault)
        *fault = reader.Fault().empty() ? "" : std::to_string(reader.FaultLine()) + ": " + reader.Fault();
    return products;
}

std::vector<std::string> PriceList(const std::string& name, OnixPriceListOptions options = {})
{
    // The stream is a local, and EntryLines has turned the entries into strings before it goes out
    // of scope, so nothing returned depends on it.
    std::ifstream in(TestDataPath("feeds", name), std::ios::binary);
    // EXPECT_TRUE and not ASSERT_TRUE: the ASSERT macros return without a value, which does not
    // compile in a function that returns one.
    EXPECT_TRUE(in) << name;
    return EntryLines(*ReadOnixPriceList(in, std::move(options)));
}

// One product in reference names around the given elements.
std::string Message(const std::string& product, const std::string& root = "<ONIXMessage release=\"3.0\">")
{
    return root + "<Header><SentDateTime>20260601</SentDateTime></Header>\n<Product>" + product
        + "</Product></ONIXMessage>";
}

} // namespace

TEST(OnixReader, ReferenceNamesAndShortTagsReadTheSame)
{
    // Both files are held to one set of expected values, so a tag known in one spelling and missed
    // in the other fails here. The trace names the file in each failure.
    for (const char* name : { "onix-prices.xml", "onix-prices-short.xml" }) {
        SCOPED_TRACE(name);
        std::ifstream in(TestDataPath("feeds", name), std::ios::binary);
        std::string fault;
        const std::vector<OnixProduct> products = ReadProducts(in, &fault);
        EXPECT_EQ(fault, "");
        // ASSERT, because the lines below index products 0 to 4 and would read past the end of a
        // shorter list.
        ASSERT_EQ(products.size(), 5u);

        const OnixProduct& geb = products[0];
        EXPECT_EQ(geb.reference, "com.example.press.geb");
        EXPECT_EQ(geb.isbn, "9780465026562");
        EXPECT_EQ(geb.title, "Gödel, Escher, Bach: An Eternal Golden Braid");
        EXPECT_EQ(geb.contributors, std::vector<std::string> { "Douglas R. Hofstadter" });
        // Dates come out only as precise as the record gives them: a full day here, "2005-03" for
        // the second product and "1988" for the fourth.
        EXPECT_EQ(geb.published, "1999-02-04");
        EXPECT_EQ(geb.link, "https://press.example/books/9780465026562");
        ASSERT_EQ(geb.supplies.size(), 1u);
        ASSERT_EQ(geb.supplies[0].prices.size(), 6u);
        EXPECT_EQ(geb.supplies[0].prices[2].territory.Text(), "DE AT");
        EXPECT_EQ(geb.supplies[0].prices[4].territory.Text(), "WORLD") << "the market's territory";

        const OnixProduct& kt = products[1];
        EXPECT_EQ(kt.isbn, "9780321295354") << "a GTIN-13 of a book";
        EXPECT_EQ(kt.contributors, (std::vector<std::string> { "Jon Kleinberg", "Éva Tardos" }));
        EXPECT_EQ(kt.published, "2005-03");
        EXPECT_EQ(kt.supplies[0].prices[0].currency, "USD") << "the header's default";
        EXPECT_EQ(kt.supplies[0].link, "https://distribution.example/isbn/9780321295354");

        // A product without a book's ISBN is still yielded, with an empty isbn. The price list
        // test expects its entry to read "not a book".
        EXPECT_EQ(products[2].isbn, "");
        EXPECT_EQ(products[3].title, "The C Programming Language");
        EXPECT_EQ(products[3].contributors,
            (std::vector<std::string> { "Brian W. Kernighan", "Dennis M. Ritchie" }));
        EXPECT_EQ(products[3].published, "1988");
        EXPECT_EQ(products[4].notification, "05");
    }
}

TEST(OnixReader, TerritoriesTakeInCountries)
{
    // The first list of a territory holds countries taken in, the second regions taken in, the
    // third countries left out. An empty territory covers "US", and one that only leaves out "US"
    // covers "FR". With "WORLD" taken in and "US" left out, "GB" is covered and "US" is not, so
    // the exclusion wins. The region "GB-EWS" is enough to cover "GB".
    const struct
    {
        OnixTerritory territory;
        const char* country;
        bool included;
    } cases[] = {
        { {}, "US", true },
        { { { "US", "CA" }, {}, {}, {} }, "CA", true },
        { { { "US", "CA" }, {}, {}, {} }, "GB", false },
        { { {}, { "WORLD" }, { "US" }, {} }, "GB", true },
        { { {}, { "WORLD" }, { "US" }, {} }, "US", false },
        { { {}, {}, { "US" }, {} }, "FR", true },
        { { {}, { "GB-EWS" }, {}, {} }, "GB", true },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.territory.Includes(c.country), c.included) << c.territory.Text() << " " << c.country;
}

TEST(OnixPriceList, ConsumerPricesOfAvailableBooksBecomeNewOffers)
{
    // One string per product, with the offers of a product joined by " | ". The first product has
    // six prices in the reader's test and four offers here, so two of its prices make no offer.
    // The literals break after the bytes of the pound and euro signs because a hex escape takes in
    // every hex digit that follows: "\xA3" run together with "17.99" would be read as one
    // oversized escape.
    const std::vector<std::string> every = {
        "9780465026562 $22.00 (New) https://press.example/books/9780465026562"
        " | 9780465026562 \xC2\xA3"
        "17.99 (New) https://press.example/books/9780465026562"
        " | 9780465026562 \xE2\x82\xAC"
        "24.90 (New) https://press.example/books/9780465026562"
        " | 9780465026562 35.00 CHF (New) https://press.example/books/9780465026562",
        "9780321295354 $89.50 (New) https://distribution.example/isbn/9780321295354",
        "not a book",
        "not available",
        "not available",
    };
    EXPECT_EQ(PriceList("onix-prices.xml"), every);
    EXPECT_EQ(PriceList("onix-prices-short.xml"), every);

    // With the country "DE" the first product keeps its euro price alone out of four. The link
    // template replaces the publisher's and distributor's links, with {isbn} filled in for each
    // product.
    EXPECT_EQ(PriceList("onix-prices.xml", { "DE", "https://shop.example/buy?isbn={isbn}" }),
        (std::vector<std::string> { "9780465026562 \xE2\x82\xAC"
                                    "24.90 (New) https://shop.example/buy?isbn=9780465026562",
            "9780321295354 $89.50 (New) https://shop.example/buy?isbn=9780321295354", "not a book",
            "not available", "not available" }))
        << "the German fixed price, and the price without a territory";
}

TEST(OnixPriceList, ABadProductIsNamedAndEndsTheList)
{
    const std::string isbn
        = "<ProductIdentifier><ProductIDType>15</ProductIDType><IDValue>9780465026562</IDValue>"
          "</ProductIdentifier>";
    // Wraps a price in a supply that counts as available, so that the price itself is what gets
    // judged.
    const auto supply = [](const std::string& price) {
        return "<ProductSupply><SupplyDetail><ProductAvailability>20</ProductAvailability><Price>" + price
            + "</Price></SupplyDetail></ProductSupply>";
    };
    const std::string reference = "<RecordReference>r1</RecordReference>";
    // None of these records has a link, and the valid EUR price fails for just that reason, so the
    // amount and currency faults must be found before the link is looked for. The product is named
    // by its position, plus its RecordReference when it has one. The ISBN ending in 3 fails on its
    // check digit: the weighted sum of the first twelve digits is 108, which calls for a 2.
    const struct
    {
        std::string message;
        std::string last;
    } cases[] = {
        { Message(reference + isbn + supply("<PriceType>01</PriceType><PriceAmount>1.00</PriceAmount>")),
            "fault 2: product 1 (RecordReference \"r1\"), CurrencyCode: missing, and the header gives no "
            "DefaultCurrencyCode" },
        { Message(reference + isbn
              + supply("<PriceType>02</PriceType><PriceAmount>1,00</PriceAmount><CurrencyCode>EUR</"
                       "CurrencyCode>")),
            "fault 2: product 1 (RecordReference \"r1\"), PriceAmount: \"1,00\" is not an amount (12.34)" },
        { Message(reference + isbn
              + supply("<PriceType>02</PriceType><PriceAmount>1.00</PriceAmount><CurrencyCode>eur</"
                       "CurrencyCode>")),
            "fault 2: product 1 (RecordReference \"r1\"), CurrencyCode: \"eur\" is not a currency code "
            "(USD)" },
        { Message(reference + isbn
              + supply("<PriceType>02</PriceType><PriceAmount>1.00</PriceAmount><CurrencyCode>EUR</"
                       "CurrencyCode>")),
            "fault 2: product 1 (RecordReference \"r1\"), WebsiteLink: the record gives no page of the work "
            "to buy "
            "it at (WebsiteRole 02); give one for every product with --link" },
        { Message("<ProductIdentifier><ProductIDType>15</ProductIDType><IDValue>9780465026563</IDValue>"
                  "</ProductIdentifier>"),
            "fault 2: product 1, ProductIdentifier: \"9780465026563\" is not an ISBN-13" },
        { Message(isbn
              + "<PublishingDetail><PublishingDate><Date>2019-03-15</Date></PublishingDate></"
                "PublishingDetail>"),
            "fault 2: product 1, PublishingDate: \"2019-03-15\" is not a date" },
        { Message(isbn
              + "<DescriptiveDetail><TitleDetail><TitleElement><TitleText>\xFF</TitleText></TitleElement>"
                "</TitleDetail></DescriptiveDetail>"),
            "fault 2: product 1, TitleText: the text is not UTF-8" },
        { Message(isbn, "<ONIXMessage release=\"2.1\">"),
            "fault 1: the message is ONIX release \"2.1\"; ONIX for Books 3.0 is read" },
        { "<rss><channel><item/></channel></rss>",
            "fault 1: this is not an ONIX for Books message (its root element is <rss>)" },
        { "<ONIXMessage release=\"3.0\">\n<Product><ProductIdentifier>",
            "fault 2: the XML is not well-formed: the document ends inside <ProductIdentifier>" },
    };
    for (const auto& c : cases) {
        std::istringstream in(c.message);
        const std::vector<std::string> lines = EntryLines(*ReadOnixPriceList(in, {}));
        // Calling back() on an empty vector is undefined, so an empty list has to end the test
        // here.
        ASSERT_FALSE(lines.empty()) << c.message;
        // The fault is compared with the last line because the list ends at it; entries before it
        // would not matter.
        EXPECT_EQ(lines.back(), c.last) << c.message;
    }
}

TEST(OnixPriceList, APriceThatCannotBeRightOrAFieldGivenTwiceRefusesTheList)
{
    const std::string isbn
        = "<ProductIdentifier><ProductIDType>15</ProductIDType><IDValue>9780465026562</IDValue>"
          "</ProductIdentifier>";
    const auto supply = [](const std::string& price) {
        return "<ProductSupply><SupplyDetail><ProductAvailability>20</ProductAvailability><Price>" + price
            + "</Price></SupplyDetail></ProductSupply>";
    };
    // The start shared by the faults of this record: its line, its position and its reference.
    const std::string where = "fault 2: product 1 (RecordReference \"r1\"), ";
    const std::string product = "<RecordReference>r1</RecordReference>" + isbn;
    // 300 elements opened and closed again in balance, so the depth limit of 256 is the one thing
    // wrong with them.
    std::string deep;
    for (int i = 0; i < 300; ++i)
        deep += "<x>";
    for (int i = 0; i < 300; ++i)
        deep += "</x>";
    // "ZZZ" has the shape of a currency code and fails on the list of ISO 4217, unlike "eur"
    // above, which fails on its shape. In the repeated fields both values would pass on their own,
    // so the repetition alone causes the fault; taking either value silently could publish a wrong
    // price or book.
    const struct
    {
        std::string message;
        std::string last;
    } cases[] = {
        { Message(product
              + supply("<PriceType>02</PriceType><PriceAmount>1.00</PriceAmount><CurrencyCode>ZZZ"
                       "</CurrencyCode>")),
            where + "CurrencyCode: \"ZZZ\" is not a currency of ISO 4217 (USD, EUR, GBP, ...)" },
        { Message(product
              + supply("<PriceType>02</PriceType><PriceAmount>0.00</PriceAmount><CurrencyCode>USD"
                       "</CurrencyCode>")),
            where + "PriceAmount: \"0.00\" is not above zero" },
        { Message(product
              + supply(
                  "<PriceType>02</PriceType><PriceAmount>1.00</PriceAmount><PriceAmount>2.00</PriceAmount>"
                  "<CurrencyCode>USD</CurrencyCode>")),
            where + "PriceAmount: given twice" },
        { Message(product
              + supply(
                  "<PriceType>02</PriceType><PriceAmount>1.00</PriceAmount><CurrencyCode>USD</CurrencyCode>"
                  "<CurrencyCode>EUR</CurrencyCode>")),
            where + "CurrencyCode: given twice" },
        { Message("<RecordReference>r1</RecordReference><ProductIdentifier><ProductIDType>15</ProductIDType>"
                  "<IDValue>9780465026562</IDValue><IDValue>9780131816299</IDValue></ProductIdentifier>"),
            where + "IDValue: given twice" },
        { Message(product + deep), "fault 2: the XML is not well-formed: elements nest more than 256 deep" },
    };
    for (const auto& c : cases) {
        std::istringstream in(c.message);
        const std::vector<std::string> lines = EntryLines(*ReadOnixPriceList(in, {}));
        ASSERT_FALSE(lines.empty()) << c.message;
        EXPECT_EQ(lines.back(), c.last) << c.message;
    }
}
