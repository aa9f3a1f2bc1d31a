// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// Merchant Center product feeds: what each item comes to, and the three forms of one store's feed.
#include "bookserver/feeds/MerchantFeed.h"
#include "FeedEntryText.h"
#include "TestData.h"
#include "bookserver/feeds/FeedText.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace folioquest;
using namespace std::chrono;

namespace {

// The moment the fixtures' sale prices are judged at: 15 June 2026, noon UTC.
const sys_seconds kNow = sys_days(2026y / June / 15) + hours(12);

// Reads a fixture feed to its end and gives one text per entry. The file is opened in binary so
// that its line ends and bytes reach the reader unchanged, and the fixed kNow keeps sale prices
// from depending on the day the tests run.
std::vector<std::string> ReadFixture(const std::string& name)
{
    std::ifstream in(TestDataPath("feeds", name), std::ios::binary);
    EXPECT_TRUE(in) << name;
    return EntryLines(*ReadMerchantFeed(in, kNow));
}

// The same path as ReadFixture, for feeds short enough to be written in the test itself.
std::vector<std::string> ReadText(const std::string& text)
{
    std::istringstream in(text);
    return EntryLines(*ReadMerchantFeed(in, kNow));
}

// An item that passes every rule, so that a case which changes one field shows the effect of that
// field alone. Condition and sale price are left unset; an item without a condition comes out as
// "(New)".
MerchantItem BookItem(std::string gtin = "9780465026562")
{
    MerchantItem item;
    item.id = "BK-1";
    item.gtin = std::move(gtin);
    item.price = "18.99 USD";
    item.availability = "in_stock";
    item.link = "https://shop.example/1";
    return item;
}

} // namespace

// Each case starts from the valid item and changes as little as its rule needs. The three kinds of
// result are an offer, an item passed over ("not a book", "not available"), and a fault that names
// the item and the attribute.
TEST(MerchantItem, EachRuleOfAnItem)
{
    // Changes a fresh item, so no case sees another's changes. The 7 is the item's number,
    // repeated in the fault texts; the faults say 0 where a feed would give a line, because this
    // item was not read from one.
    const auto with = [](auto change) {
        MerchantItem item = BookItem();
        change(item);
        return EntryText(MerchantItemEntry(item, 7, kNow));
    };
    const struct
    {
        std::string entry;
        std::string expected;
    } cases[] = {
        { with([](MerchantItem&) {}), "9780465026562 $18.99 (New) https://shop.example/1" },
        { with([](MerchantItem& i) { i.gtin = "09780465026562"; }),
            "9780465026562 $18.99 (New) https://shop.example/1" },
        { with([](MerchantItem& i) { i.gtin = "0465026567"; }),
            "9780465026562 $18.99 (New) https://shop.example/1" },
        { with([](MerchantItem& i) {
             // With no gtin the id is tried, and hyphens in it don't matter.
             i.gtin = "";
             i.id = "978-0-465-02656-2";
         }),
            "9780465026562 $18.99 (New) https://shop.example/1" },
        { with([](MerchantItem& i) {
             // The same book's ISBN-10 is not accepted from the id, though it is from the gtin: a
             // ten-digit id leaves the item "not a book".
             i.gtin = "";
             i.id = "0465026567";
         }),
            "not a book" },
        { with([](MerchantItem& i) {
             // A gtin that is present decides alone. This one is no ISBN, so the item is no book
             // even though its id is a valid ISBN-13.
             i.gtin = "0012345678905";
             i.id = "9780465026562";
         }),
            "not a book" },
        // A mistyped ISBN-10 is said as such; ten characters of another kind are no ISBN.
        { with([](MerchantItem& i) { i.gtin = "0465026568"; }),
            "wrong ISBN: item 7, gtin: \"0465026568\" is an ISBN-10 whose check digit is wrong" },
        { with([](MerchantItem& i) { i.gtin = "0-465-02656-X"; }),
            "wrong ISBN: item 7, gtin: \"0-465-02656-X\" is an ISBN-10 whose check digit is wrong" },
        { with([](MerchantItem& i) { i.gtin = "04650265AB"; }), "not a book" },
        { with([](MerchantItem& i) { i.gtin = "9780465026563"; }),
            "fault 0: item 7, gtin: \"9780465026563\" is not an ISBN-13 (its check digit is wrong)" },
        { with([](MerchantItem& i) {
             // Availability is judged before the price, so an item that can't be bought never ends
             // the feed over an unreadable price. The mixed case shows that the value is compared
             // without regard to case.
             i.availability = "Out_Of_Stock";
             i.price = "junk";
         }),
            "not available" },
        { with([](MerchantItem& i) { i.availability = "preorder"; }), "not available" },
        { with([](MerchantItem& i) { i.availability = "backorder"; }),
            "9780465026562 $18.99 (New) https://shop.example/1" },
        { with([](MerchantItem& i) { i.availability = "soon"; }),
            "fault 0: item 7, availability: \"soon\" is not in_stock, out_of_stock, preorder or backorder" },
        { with([](MerchantItem& i) { i.availability = ""; }),
            "fault 0: item 7, availability: missing (in_stock, out_of_stock, preorder or backorder)" },
        { with([](MerchantItem& i) { i.condition = "Used"; }),
            "9780465026562 $18.99 (Used) https://shop.example/1" },
        { with([](MerchantItem& i) { i.condition = "refurbished"; }),
            "9780465026562 $18.99 (Refurbished) https://shop.example/1" },
        { with([](MerchantItem& i) { i.condition = "mint"; }),
            "fault 0: item 7, condition: \"mint\" is not new, used or refurbished" },
        { with([](MerchantItem& i) { i.price = "9.99 GBP"; }),
            "9780465026562 \xC2\xA3"
            "9.99 (New) https://shop.example/1" },
        { with([](MerchantItem& i) { i.price = "12.34 CHF"; }),
            "9780465026562 12.34 CHF (New) https://shop.example/1" },
        { with([](MerchantItem& i) { i.price = "12.34"; }),
            "fault 0: item 7, price: \"12.34\" is not a price (12.34 USD)" },
        { with([](MerchantItem& i) { i.price = "$12.34"; }),
            "fault 0: item 7, price: \"$12.34\" is not a price (12.34 USD)" },
        { with([](MerchantItem& i) { i.price = ""; }), "fault 0: item 7, price: missing" },
        { with([](MerchantItem& i) { i.salePrice = "15.00 USD"; }),
            "9780465026562 $15.00 (New) https://shop.example/1" },
        { with([](MerchantItem& i) { i.salePrice = "cheap"; }),
            "fault 0: item 7, sale_price: \"cheap\" is not a price (12.34 USD)" },
        { with([](MerchantItem& i) {
             // The sale price itself is fine here, but a single date is not a period. The item is
             // a fault and does not fall back to its regular price.
             i.salePrice = "15.00 USD";
             i.salePriceEffectiveDate = "2026-06-20";
         }),
            "fault 0: item 7, sale_price_effective_date: \"2026-06-20\" is not a period "
            "(2016-02-24T13:00-0800/2016-02-29T15:30-0800)" },
        { with([](MerchantItem& i) { i.link = "ftp://shop.example/1"; }),
            "fault 0: item 7, link: \"ftp://shop.example/1\" is not an http or https address" },
        { with([](MerchantItem& i) { i.link = ""; }), "fault 0: item 7, link: missing" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.entry, c.expected);
}

TEST(MerchantItem, SalePeriods)
{
    // A moment in June 2026, in UTC, which is what the parsed periods are compared in.
    const auto at = [](int day, int hour, int minute) {
        return sys_days(2026y / June / day) + hours(hour) + minutes(minute);
    };
    // No value in first and last means that the text must be refused. An offset is taken off to
    // reach UTC: 13:00-0800 is 21:00, and 13:00+01:00 is 12:00. A time without an offset is read
    // as UTC. A date alone starts at 00:00:00 and ends at 23:59:59. Periods that end before they
    // start, and days or hours that don't exist, are refused.
    const struct
    {
        const char* text;
        std::optional<sys_seconds> first;
        std::optional<sys_seconds> last;
    } cases[] = {
        { "2026-06-15T13:00-0800/2026-06-20T15:30-0800", at(15, 21, 0), at(20, 23, 30) },
        { "2026-06-15T13:00+01:00/2026-06-20T15:30Z", at(15, 12, 0), at(20, 15, 30) },
        { "2026-06-15T13:00:30/2026-06-16T00:00", at(15, 13, 0) + seconds(30), at(16, 0, 0) },
        { "2026-06-15 / 2026-06-20", at(15, 0, 0), at(20, 23, 59) + seconds(59) },
        { "2026-06-20/2026-06-15", std::nullopt, std::nullopt },
        { "2026-02-30/2026-03-01", std::nullopt, std::nullopt },
        { "2026-06-15T25:00Z/2026-06-16", std::nullopt, std::nullopt },
        { "2026-06-15T13:00 PST/2026-06-16", std::nullopt, std::nullopt },
        { "15/06/2026-20/06/2026", std::nullopt, std::nullopt },
    };
    for (const auto& c : cases) {
        const std::optional<SalePeriod> period = ParseSalePeriod(c.text);
        EXPECT_EQ(period.has_value(), c.first.has_value()) << c.text;
        // Both must hold a value before either is read. If only one does, the check above has
        // already reported it.
        if (period && c.first) {
            EXPECT_EQ(period->first, *c.first) << c.text;
            EXPECT_EQ(period->last, *c.last) << c.text;
        }
    }
}

TEST(MerchantFeed, TheStoresFeedGivesTheSameOffersAsTextRssAndAtom)
{
    // Items that give no offer keep their place in the list, so the three forms must agree on
    // those too. The currency signs are split from the digits after them because a hex escape
    // takes in every hex digit that follows: "\xAC39" would be read as one escape.
    const std::vector<std::string> expected = {
        "9780465026562 $18.99 (New) https://shop.example/p/geb",
        "9780321295354 $74.00 (Used) https://shop.example/p/kt",
        "not a book",
        "not available",
        "not available",
        "9780131816299 \xE2\x82\xAC"
        "39.90 (Refurbished) https://shop.example/p/top-r",
        "9781111111113 $9.99 (New) https://shop.example/p/else",
        "9780000000002 \xC2\xA3"
        "9.99 (New) https://shop.example/p/qa?ref=feed&x=1",
    };
    EXPECT_EQ(ReadFixture("merchant-store.tsv"), expected);
    EXPECT_EQ(ReadFixture("merchant-store.xml"), expected);
    EXPECT_EQ(ReadFixture("merchant-store-atom.xml"), expected);
}

// kNow is noon on 15 June. A period that starts at that very moment already counts and one that
// ended a minute earlier no longer does; outside its period the item keeps its regular price.
TEST(MerchantFeed, SalePricesHoldOnlyWithinTheirDates)
{
    EXPECT_EQ(ReadFixture("merchant-sale-dates.tsv"),
        (std::vector<std::string> {
            "9780465026562 $15.00 (New) https://shop.example/1", // from this very minute
            "9780321295354 $80.00 (New) https://shop.example/2", // from tomorrow
            "9780131103627 $60.00 (New) https://shop.example/3", // ended a minute ago
            "9780131816299 $70.00 (New) https://shop.example/4", // a date alone runs to its end
            "9780000000033 $18.00 (New) https://shop.example/5", // no dates: always
        }));
}

TEST(MerchantFeed, ABadItemOrFileIsNamedAndEndsTheFeed)
{
    EXPECT_EQ(ReadFixture("merchant-bad-price.tsv"),
        (std::vector<std::string> { "9780465026562 $18.99 (New) https://shop.example/1",
            "fault 3: item 2, price: \"12,99 EUR\" is not a price (12.34 USD)" }));
    EXPECT_EQ(ReadFixture("merchant-bad-link.xml"),
        (std::vector<std::string> { "9780465026562 $18.99 (New) https://shop.example/1",
            "9780321295354 $74.00 (New) https://shop.example/2",
            "fault 20: item 3, link: \"javascript:alert(1)\" is not an http or https address" }));

    // Names five columns, the number that the case with too few fields is measured against.
    const std::string header = "id\tgtin\tprice\tavailability\tlink\n";
    const std::string item = "BK\t9780465026562\t1.00 USD\tin_stock\thttps://a.example/\n";
    // Left open on purpose, so that each case can close it properly, wrongly or not at all.
    const std::string rss = "<rss xmlns:g=\"http://base.google.com/ns/1.0\"><channel>";
    const std::string rssItem
        = "<item><g:gtin>9780465026562</g:gtin><g:price>1.00 USD</g:price>"
          "<g:availability>in_stock</g:availability><g:link>https://a.example/</g:link></item>";
    const struct
    {
        std::string feed;
        std::string last;
    } cases[] = {
        { "",
            "fault 1: the feed is empty; its first line must name the attributes (id, gtin, price, link, "
            "...)" },
        { "isbn\tnote\tprice\tlink\n" + item,
            "fault 1: the header names neither an id nor a gtin column; the first line of a Merchant Center "
            "feed "
            "names its attributes (id, gtin, price, link, ...)" },
        { "id\tgtin\tGTIN\n", "fault 1: the header names \"gtin\" twice" },
        { header + item + "\n" + "BK\t9780465026562\t1.00 USD\n",
            "fault 4: item 2: 3 tab-separated fields where the header names 5" },
        { header + "BK\t9780465026562\t1.00 USD\tin_stock\thttps://a.example/\xFF\n",
            "fault 2: item 1: the line is not UTF-8 text" },
        { rss + rssItem + "</channel>",
            "fault 1: the XML is not well-formed: the document ends inside <rss>" },
        { rss + rssItem + "</item></channel></rss>",
            "fault 1: the XML is not well-formed: </item> where </channel> was expected" },
        { rss + rssItem + "</channel></rss>trailing",
            "fault 1: the XML is not well-formed: text after the document's last end tag" },
        { "<catalog><item/></catalog>",
            "fault 1: the XML is neither an RSS 2.0 nor an Atom feed (its root element is <catalog>)" },
        { rss + "\n<item><g:gtin>9780465026562</g:gtin></item></channel></rss>",
            "fault 2: item 1, availability: missing (in_stock, out_of_stock, preorder or backorder)" },
    };
    for (const auto& c : cases) {
        const std::vector<std::string> lines = ReadText(c.feed);
        // Calling back() on an empty list is undefined, so the test stops here if the reader gave
        // nothing. Only the last entry is compared, since good items may come before the fault.
        ASSERT_FALSE(lines.empty()) << c.feed;
        EXPECT_EQ(lines.back(), c.last) << c.feed;
    }
}

// Two outcomes are kept apart: a price or sale price that is zero or in no known currency is a
// fault, while a well-formed sale price that is no bargain is ignored and the regular price
// stands.
TEST(MerchantItem, APriceThatCannotBeRightIsNoOffer)
{
    const auto with = [](auto change) {
        MerchantItem item = BookItem();
        change(item);
        return EntryText(MerchantItemEntry(item, 7, kNow));
    };
    // What the item comes to when its sale price is passed over.
    const std::string regular = "9780465026562 $18.99 (New) https://shop.example/1";
    // Against 18.99 USD, a sale at 18.98 counts, 18.99 does not, and 5.00 EUR does not either,
    // because amounts are not compared across currencies. XXX is an ISO 4217 code, but it stands
    // for no currency and is refused. The comma in "1,200 JPY" separates thousands, unlike the one
    // in "12,99 EUR", which the feed test above expects to be a fault.
    const struct
    {
        std::string entry;
        std::string expected;
    } cases[] = {
        { with([](MerchantItem& i) { i.price = "12.34 ZZZ"; }),
            "fault 0: item 7, price: \"12.34 ZZZ\" is not in a currency of ISO 4217 (USD, EUR, GBP, ...)" },
        { with([](MerchantItem& i) { i.price = "12.34 XXX"; }),
            "fault 0: item 7, price: \"12.34 XXX\" is not in a currency of ISO 4217 (USD, EUR, GBP, ...)" },
        { with([](MerchantItem& i) { i.price = "0.00 USD"; }),
            "fault 0: item 7, price: \"0.00 USD\" is not above zero" },
        { with([](MerchantItem& i) { i.price = "-1.00 USD"; }),
            "fault 0: item 7, price: \"-1.00 USD\" is not a price (12.34 USD)" },
        { with([](MerchantItem& i) { i.salePrice = "0.00 USD"; }),
            "fault 0: item 7, sale_price: \"0.00 USD\" is not above zero" },
        { with([](MerchantItem& i) { i.salePrice = "9.00 QQQ"; }),
            "fault 0: item 7, sale_price: \"9.00 QQQ\" is not in a currency of ISO 4217 (USD, EUR, GBP, "
            "...)" },
        // A sale counts only below the price, in its currency.
        { with([](MerchantItem& i) { i.salePrice = "25.00 USD"; }), regular },
        { with([](MerchantItem& i) { i.salePrice = "18.99 USD"; }), regular },
        { with([](MerchantItem& i) { i.salePrice = "5.00 EUR"; }), regular },
        { with([](MerchantItem& i) { i.salePrice = "18.98 USD"; }),
            "9780465026562 $18.98 (New) https://shop.example/1" },
        { with([](MerchantItem& i) { i.price = "1,200 JPY"; }),
            "9780465026562 1200.00 JPY (New) https://shop.example/1" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.entry, c.expected);
}

TEST(MerchantFeed, XmlThatCouldBeReadTwoWaysIsRefusedOrReadByItsNamespace)
{
    // A complete item under the prefix g. Whether it becomes an offer depends on what the
    // surrounding rss element binds that prefix to.
    const std::string fields = "<g:gtin>9780465026562</g:gtin><g:price>1.00 USD</g:price>"
                               "<g:availability>in_stock</g:availability><g:link>https://a.example/</g:link>";
    const std::string offer = "9780465026562 $1.00 (New) https://a.example/";
    const auto rss = [](const std::string& declarations, const std::string& item) {
        return "<rss" + declarations + "><channel>\n<item>" + item + "</item></channel></rss>";
    };
    const std::string merchant = " xmlns:g=\"http://base.google.com/ns/1.0\"";
    // Each of the 300 elements is closed again, so the depth is the only thing wrong with this
    // text.
    std::string deep;
    for (int i = 0; i < 300; ++i)
        deep += "<x>";
    for (int i = 0; i < 300; ++i)
        deep += "</x>";
    // Elements bound to another namespace, or whose prefix is not bound at all, are not seen as
    // attributes: the item then has no gtin and is "not a book", not a fault. For the same reason
    // a g:price from a foreign namespace is no second price. A link without a namespace is
    // accepted as the feed's own.
    const struct
    {
        std::string feed;
        std::string last;
    } cases[] = {
        { rss(merchant, fields), offer },
        // By the namespace's name, whatever the prefix.
        { rss(" xmlns:m=\"http://base.google.com/ns/1.0\" xmlns:g=\"http://example.com/other\"",
              "<m:gtin>9780465026562</m:gtin><m:price>1.00 USD</m:price><m:availability>in_stock"
              "</m:availability><m:link>https://a.example/</m:link><g:price>0.50 USD</g:price>"),
            offer },
        { rss(" xmlns:g=\"http://example.com/other\"", fields), "not a book" },
        { rss("", fields), "not a book" },
        { rss("",
              "<gtin xmlns=\"http://base.google.com/ns/1.0\">9780465026562</gtin>"
              "<p:price xmlns:p=\"http://base.google.com/ns/1.0\">1.00 USD</p:price>"
              "<g:availability xmlns:g=\"http://base.google.com/ns/1.0\">in_stock</g:availability>"
              "<link>https://a.example/</link>"),
            offer },
        // One value each.
        { rss(merchant, fields + "<g:price>0.50 USD</g:price>"), "fault 2: item 1, price: given twice" },
        { rss(merchant, "<g:gtin>9780131816299</g:gtin>" + fields), "fault 2: item 1, gtin: given twice" },
        // The limit of nesting holds inside an item as well.
        { rss(merchant, fields + "<g:description>" + deep + "</g:description>"),
            "fault 2: the XML is not well-formed: elements nest more than 256 deep" },
    };
    for (const auto& c : cases) {
        const std::vector<std::string> lines = ReadText(c.feed);
        ASSERT_FALSE(lines.empty()) << c.feed;
        EXPECT_EQ(lines.back(), c.last) << c.feed;
    }
}

namespace {

// A text feed without end: its header, then one line that goes on for ever. Counts what is taken of it.
class CEndlessLine : public std::streambuf
{
public:
    explicit CEndlessLine(std::string header)
        : m_strHeader(std::move(header))
        , m_chunk(4096, 'x')
    {
    }
    std::uint64_t Taken() const { return m_nTaken; }

protected:
    // Called by the stream when its buffer is used up. It gives the header once and then the same
    // chunk again and again, never the end of the file, so the line grows without limit while this
    // class holds only 4096 bytes of it.
    int_type underflow() override
    {
        // An empty header must be skipped: a buffer of no length would leave front() without a
        // character to return.
        std::string& next = m_bHeaderGiven || m_strHeader.empty() ? m_chunk : m_strHeader;
        m_bHeaderGiven = true;
        // Counts whole blocks as they are handed out, whether or not the reader uses all of them.
        m_nTaken += next.size();
        setg(next.data(), next.data(), next.data() + next.size());
        // The conversion keeps a character with a negative value from being taken for the
        // end-of-file mark.
        return traits_type::to_int_type(next.front());
    }

    // Back to the start, as the reader goes once it has seen the first character.
    pos_type seekpos(pos_type position, std::ios::openmode) override
    {
        // Only the start can be reached again; -1 is how a stream buffer reports a failed seek.
        if (position != pos_type(0))
            return pos_type(off_type(-1));
        m_bHeaderGiven = false;
        // With no buffer set, the next read has to call underflow, which then begins with the
        // header again. The count is not set back, so the 32 bytes of the test's header count
        // twice if the reader rewinds.
        setg(nullptr, nullptr, nullptr);
        return position;
    }
    // Streams seek by position or by offset; both ways back to the start end in seekpos. An offset
    // from the current place or from the end fails, since an endless line has no end to count
    // from.
    pos_type seekoff(off_type offset, std::ios::seekdir direction, std::ios::openmode which) override
    {
        return direction == std::ios::beg ? seekpos(pos_type(offset), which) : pos_type(off_type(-1));
    }

private:
    std::string m_strHeader;
    std::string m_chunk;
    // Set by the first underflow even when there is no header, and cleared only by going back to
    // the start.
    bool m_bHeaderGiven = false;
    std::uint64_t m_nTaken = 0;
};

} // namespace

TEST(MerchantFeed, ALineWithoutEndIsRefusedAtTheLimitNotHeld)
{
    for (const std::string& header :
        { std::string("id\tgtin\tprice\tavailability\tlink\n"), std::string() }) {
        CEndlessLine endless(header);
        std::istream in(&endless);
        const std::vector<std::string> lines = EntryLines(*ReadMerchantFeed(in, kNow));
        // Exactly one entry, the fault: no part of the endless line is given as an item.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines.back(),
            header.empty() ? "fault 1: the header is a line longer than 65536 bytes; no line of a feed is"
                           : "fault 2: item 1: a line longer than 65536 bytes; no line of a feed is");
        // The bound is twice the limit and not the limit itself, because the stream hands out
        // whole blocks and what was read before a rewind counts again. It still fails if the
        // reader goes on far past the limit before it refuses.
        EXPECT_LT(endless.Taken(), 2 * kMaxFeedLineBytes);
    }
}
