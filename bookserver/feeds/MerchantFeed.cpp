// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bookserver/feeds/MerchantFeed.h"

#include "bookserver/feeds/FeedText.h"
#include "bookserver/feeds/XmlChildren.h"
#include "bookserver/feeds/XmlRecords.h"
#include "service/AsciiText.h"
#include "service/CurrencyCodes.h"
#include "service/Isbn.h"
#include "service/PriceText.h"

#include <algorithm>
#include <array>
#include <tuple>
#include <variant>
#include <vector>

namespace folioquest {

namespace {

using namespace std::chrono;

// Looks only at the prefix; length and digits are for the caller to test.
bool IsBookland(std::string_view digits13)
{
    return digits13.starts_with("978") || digits13.starts_with("979");
}

// The results of ItemIsbn are told apart by type, since three of the four carry text or nothing at
// all.
struct NotABook
{
};
// Becomes a Fault entry, after which the feed is read no further.
struct Fault
{
    std::string text;
};
// Holds the same as Fault but costs only this item: the reader goes on with the next one.
struct WrongIsbn
{
    std::string text;
};

// The item's ISBN-13: from gtin when it has one (a GTIN of a book is its ISBN), else from an id that
// is an ISBN-13.
std::variant<std::string, NotABook, Fault, WrongIsbn> ItemIsbn(const MerchantItem& item)
{
    // A gtin that is not blank decides alone. The id is looked at only without one, so an item
    // with another product's gtin is no book even if its id is an ISBN.
    const std::string_view gtin = Trimmed(item.gtin);
    if (!gtin.empty()) {
        std::string digits;
        for (char c : gtin)
            if (c != '-' && c != ' ')
                digits += c;
        // A GTIN-14 of a single item is its GTIN-13 with a leading zero.
        if (digits.size() == 14 && digits.front() == '0')
            digits.erase(0, 1);
        if (digits.size() == 13 && IsDigits(digits) && IsBookland(digits)) {
            if (!IsValidIsbn13(digits))
                return Fault { "gtin: " + Quoted(gtin) + " is not an ISBN-13 (its check digit is wrong)" };
            return digits;
        }
        if (digits.size() == 10) {
            // A valid ISBN-10 is returned in the form NormaliseIsbn gives it.
            if (std::optional<std::string> isbn = NormaliseIsbn(digits))
                return *isbn;
            // Nine digits and a check character: an ISBN-10 mistyped, not some other product's code.
            if (IsDigits(std::string_view(digits).substr(0, 9))
                && (IsDigit(digits.back()) || digits.back() == 'X' || digits.back() == 'x'))
                return WrongIsbn { "gtin: " + Quoted(gtin) + " is an ISBN-10 whose check digit is wrong" };
        }
        // Other lengths, and 13 digits that begin with neither 978 nor 979, are codes of other
        // products.
        return NotABook {};
    }
    std::string digits;
    for (char c : Trimmed(item.id))
        if (c != '-' && c != ' ')
            digits += c;
    // An id is the store's own choice of name, so 13 digits that fail the check are taken as no
    // ISBN rather than as an error.
    if (digits.size() == 13 && IsDigits(digits) && IsBookland(digits) && IsValidIsbn13(digits))
        return digits;
    return NotABook {};
}

// "13:00", "13:00:59", each followed by "Z", "+0100", "-08:00", "+01" or nothing (UTC).
std::optional<seconds> ParseTimeOfDay(std::string_view text)
{
    // Reads the first two characters and ignores what follows; each use below checks the rest
    // itself.
    const auto two = [](std::string_view digits) -> std::optional<int> {
        if (digits.size() < 2 || !IsDigits(digits.substr(0, 2)))
            return std::nullopt;
        return (digits[0] - '0') * 10 + (digits[1] - '0');
    };
    const std::optional<int> hour = two(text);
    if (!hour || text.size() < 5 || text[2] != ':')
        return std::nullopt;
    const std::optional<int> minute = two(text.substr(3));
    if (!minute || *hour > 23 || *minute > 59)
        return std::nullopt;
    seconds time = hours(*hour) + minutes(*minute);
    text.remove_prefix(5);
    if (text.starts_with(':')) {
        const std::optional<int> second = two(text.substr(1));
        // 60 is let through for a leap second and simply runs on: 23:59:60 gives 86400 seconds,
        // the next midnight.
        if (!second || *second > 60)
            return std::nullopt;
        time += seconds(*second);
        text.remove_prefix(3);
        // Fractions of a second count for nothing here.
        if (text.starts_with('.')) {
            text.remove_prefix(1);
            while (!text.empty() && text.front() >= '0' && text.front() <= '9')
                text.remove_prefix(1);
        }
    }
    if (text.empty() || text == "Z")
        return time;
    if (text.front() != '+' && text.front() != '-')
        return std::nullopt;
    // The offset is subtracted to get UTC, so the result may lie outside the day: "01:00+0200"
    // gives minus one hour, which ParseMoment adds to midnight and so lands on the day before.
    const int sign = text.front() == '+' ? 1 : -1;
    text.remove_prefix(1);
    const std::optional<int> zoneHours = two(text);
    // 14 hours is the largest offset in civil use.
    if (!zoneHours || *zoneHours > 14)
        return std::nullopt;
    text.remove_prefix(2);
    if (text.starts_with(':'))
        text.remove_prefix(1);
    int zoneMinutes = 0;
    if (!text.empty()) {
        const std::optional<int> value = two(text);
        // Exactly two characters must be left, so "+01000" or other text after the zone is
        // refused.
        if (!value || text.size() != 2 || *value > 59)
            return std::nullopt;
        zoneMinutes = *value;
    }
    // 13:00-0800 is 21:00 UTC.
    return time - sign * (hours(*zoneHours) + minutes(zoneMinutes));
}

// One end of the period; a date alone means its first second, or its last for the period's end.
std::optional<sys_seconds> ParseMoment(std::string_view text, bool end)
{
    // The length is tested first, so the fixed positions that follow exist. Ten characters are
    // "2016-02-24", with the hyphens at 4 and 7.
    if (text.size() < 10 || text[4] != '-' || text[7] != '-' || !IsDigits(text.substr(0, 4))
        || !IsDigits(text.substr(5, 2)) || !IsDigits(text.substr(8, 2)))
        return std::nullopt;
    const int y = std::stoi(std::string(text.substr(0, 4)));
    const unsigned m = static_cast<unsigned>(std::stoi(std::string(text.substr(5, 2))));
    const unsigned d = static_cast<unsigned>(std::stoi(std::string(text.substr(8, 2))));
    const year_month_day date { year { y }, month { m }, day { d } };
    // Refuses dates the calendar does not have, such as 2023-02-29.
    if (!date.ok())
        return std::nullopt;
    const sys_seconds midnight = sys_days(date);
    text.remove_prefix(10);
    // As the end of a period "2016-02-29" means 23:59:59 UTC on that day, so the sale still holds
    // through its last day.
    if (text.empty())
        return end ? midnight + days(1) - seconds(1) : midnight;
    if (text.front() != 'T' && text.front() != 't')
        return std::nullopt;
    const std::optional<seconds> time = ParseTimeOfDay(text.substr(1));
    if (!time)
        return std::nullopt;
    return midnight + *time;
}

// A price attribute read into a price an offer can have, or what is wrong with it.
std::variant<Price, std::string> ItemPrice(std::string_view field, std::string_view text)
{
    // The field and its quoted value begin each of the messages below.
    const std::string what = std::string(field) + ": " + Quoted(text);
    const std::optional<Price> price = ParsePrice(text);
    // The code is required even where a sign would parse: a price in "$" does not have the form of
    // three capitals.
    if (!price || !IsCurrencyCodeForm(price->currency))
        return what + " is not a price (12.34 USD)";
    if (!IsIsoCurrencyCode(price->currency))
        return what + " is not in a currency of ISO 4217 (USD, EUR, GBP, ...)";
    // Zero is refused too: an item for sale must cost something. Shipping is checked elsewhere,
    // where zero is allowed.
    if (price->cents <= 0)
        return what + " is not above zero";
    return *price;
}

// An empty result means a condition that is not known, which the caller turns into a fault. A
// missing condition counts as new.
std::string_view Note(std::string_view condition)
{
    const std::string value = Lower(Trimmed(condition));
    if (value.empty() || value == "new")
        return "New";
    if (value == "used")
        return "Used";
    if (value == "refurbished")
        return "Refurbished";
    return {};
}

} // namespace

// "2016-02-24T13:00-0800/2016-02-29T15:30-0800" becomes 21:00 UTC on the 24th to 23:30 UTC on the
// 29th. An end before the start gives nothing; a period of a single second is allowed.
std::optional<SalePeriod> ParseSalePeriod(std::string_view text)
{
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    const std::optional<sys_seconds> first = ParseMoment(Trimmed(text.substr(0, slash)), false);
    const std::optional<sys_seconds> last = ParseMoment(Trimmed(text.substr(slash + 1)), true);
    if (!first || !last || *last < *first)
        return std::nullopt;
    return SalePeriod { *first, *last };
}

// The checks run in a fixed order and the first that fails decides. Whether the item is a book in
// stock comes first, so a bad price or link on some other product, or on a book that is sold out,
// does not refuse the feed. The line is left at 0 for the reader to fill in.
FeedEntry MerchantItemEntry(const MerchantItem& item, std::uint64_t number, sys_seconds now)
{
    FeedEntry entry;
    // Fills in the entry and returns a copy of it. The offer is added only as the last step, so a
    // fault entry never carries one.
    const auto fault = [&](const std::string& what) {
        entry.kind = FeedEntryKind::Fault;
        entry.fault = "item " + std::to_string(number) + ", " + what;
        return entry;
    };
    std::variant<std::string, NotABook, Fault, WrongIsbn> isbn = ItemIsbn(item);
    if (const Fault* bad = std::get_if<Fault>(&isbn))
        return fault(bad->text);
    if (const WrongIsbn* wrong = std::get_if<WrongIsbn>(&isbn)) {
        entry.kind = FeedEntryKind::WrongIsbn;
        entry.fault = "item " + std::to_string(number) + ", " + wrong->text;
        return entry;
    }
    if (std::holds_alternative<NotABook>(isbn)) {
        entry.kind = FeedEntryKind::NotABook;
        return entry;
    }

    const std::string availability = Lower(Trimmed(item.availability));
    // A preorder gives no offer, while a backorder, accepted below, does. Case and outer white
    // space do not count.
    if (availability == "out_of_stock" || availability == "out of stock" || availability == "preorder") {
        entry.kind = FeedEntryKind::NotAvailable;
        return entry;
    }
    if (availability != "in_stock" && availability != "in stock" && availability != "backorder")
        return fault(availability.empty()
                ? std::string("availability: missing (in_stock, out_of_stock, preorder or backorder)")
                : "availability: " + Quoted(Trimmed(item.availability))
                    + " is not in_stock, out_of_stock, preorder or backorder");

    FeedOffer offer;
    // The other three results have returned above, so the variant can only hold the ISBN here;
    // std::get would throw otherwise.
    offer.isbn = std::move(std::get<std::string>(isbn));
    const std::string_view note = Note(item.condition);
    if (note.empty())
        return fault("condition: " + Quoted(Trimmed(item.condition)) + " is not new, used or refurbished");
    offer.note = note;

    const std::string_view priceText = Trimmed(item.price);
    if (priceText.empty())
        return fault("price: missing");
    std::variant<Price, std::string> price = ItemPrice("price", priceText);
    if (const std::string* bad = std::get_if<std::string>(&price))
        return fault(*bad);
    const std::string_view saleText = Trimmed(item.salePrice);
    const std::string_view periodText = Trimmed(item.salePriceEffectiveDate);
    // Without a sale price the period is not looked at, so even an unreadable one does no harm.
    if (!saleText.empty()) {
        std::variant<Price, std::string> sale = ItemPrice("sale_price", saleText);
        if (const std::string* bad = std::get_if<std::string>(&sale))
            return fault(*bad);
        // A sale is a lower price in the same money; anything else is the store's slip, and the price
        // stands.
        const Price& regular = std::get<Price>(price);
        // With a price of 15.00 USD, a sale of 12.00 USD can hold; 15.00 USD or 12.00 EUR cannot,
        // and the item keeps its price without a fault.
        bool holds = std::get<Price>(sale).currency == regular.currency
            && std::get<Price>(sale).cents < regular.cents;
        // A sale without a period applies at once. An unreadable period is a fault even when the
        // sale price would not have counted.
        if (!periodText.empty()) {
            const std::optional<SalePeriod> period = ParseSalePeriod(periodText);
            if (!period)
                return fault("sale_price_effective_date: " + Quoted(periodText)
                    + " is not a period (2016-02-24T13:00-0800/2016-02-29T15:30-0800)");
            // Both ends belong to the period.
            holds = holds && period->first <= now && now <= period->last;
        }
        // This overwrites the price that regular refers to, so regular must not be used after it.
        if (holds)
            price = std::move(sale);
    }
    // May be read without a test: ItemPrice lets only ISO 4217 codes through, and ShownPrice gives
    // nothing only for other currencies.
    offer.price = *ShownPrice(std::get<Price>(price));
    // Shipping is in the currency of the price it is added to.
    const std::string& currency = std::get<Price>(price).currency;
    // Both charges go through the same checks. Each tuple has the name for messages, the item's
    // text and the place in the entry that gets the result.
    for (const auto& [name, text, field] :
        { std::tuple { "shipping", Trimmed(item.shippingPrice), &entry.shipping },
            std::tuple {
                "free_shipping_threshold", Trimmed(item.freeShippingThreshold), &entry.freeOver } }) {
        // The entry's text stays empty, which tells the reader of the entry that the store says
        // nothing.
        if (text.empty())
            continue;
        const std::optional<Price> charge = ParsePrice(text);
        // Zero is allowed here, unlike in ItemPrice: "0 USD" means that shipping is free.
        if (!charge || !IsIsoCurrencyCode(charge->currency) || charge->cents < 0)
            return fault(std::string(name) + ": " + Quoted(text) + " is not a price (4.95 USD)");
        if (charge->currency != currency)
            return fault(std::string(name) + ": " + Quoted(text) + " is not in the currency of the price");
        *field = *ShownPrice(*charge);
    }

    const std::string_view link = Trimmed(item.link);
    if (link.empty())
        return fault("link: missing");
    if (link.size() > kMaxLinkBytes || !IsWebAddress(link))
        return fault("link: " + Quoted(link) + " is not an http or https address");
    offer.link = link;
    // Reached only when each check has passed, so an entry of kind Offers from here has exactly
    // one offer.
    entry.offers.push_back(std::move(offer));
    return entry;
}

// Finds the price by its position among the sub-attributes. In the default order
// "US::Standard:4.95 USD" splits into "US", "", "Standard" and "4.95 USD", and "price" is at index
// 3. Under the header "shipping(country:price)" the value "US:4.95 USD" has it at index 1. The
// text comes back unparsed; MerchantItemEntry checks it.
std::optional<std::string> GroupPrice(
    std::string_view value, std::string_view attribute, const std::vector<std::string>& subAttributes)
{
    const bool threshold = attribute == "free_shipping_threshold";
    const std::vector<std::string> order = !subAttributes.empty() ? subAttributes
        : threshold ? std::vector<std::string> { "country", "price_threshold" }
                    : std::vector<std::string> { "country", "region", "service", "price" };
    // Several groups are separated by commas, and only the first is read. Without a comma this is
    // the whole value.
    const std::string_view group = Trimmed(value.substr(0, value.find(',')));
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t colon = group.find(':', start);
        // Empty fields are kept, since dropping one would move the price to another position.
        fields.push_back(
            group.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start));
        if (colon == std::string_view::npos)
            break;
        start = colon + 1;
    }
    const auto price = std::find(order.begin(), order.end(), threshold ? "price_threshold" : "price");
    // With another number of fields the positions mean nothing. The second test covers a header
    // that names sub-attributes but no price among them.
    if (fields.size() != order.size() || price == order.end())
        return std::nullopt;
    return std::string(Trimmed(fields[static_cast<std::size_t>(price - order.begin())]));
}

namespace {

// Shipping and its free threshold: groups of sub-attributes, read apart from the plain attributes.
constexpr std::array<std::string_view, 2> kGroupNames = { "shipping", "free_shipping_threshold" };

// The attributes an offer is made of, by the names both forms give them.
constexpr std::array<std::string_view, 8> kFieldNames = { "id", "gtin", "price", "sale_price",
    "sale_price_effective_date", "condition", "availability", "link" };

// The pointers must stand in the order of kFieldNames, because the index comes from there: 2 is
// "price" in both. The index must be below 8; it is not checked.
std::string* Field(MerchantItem& item, std::size_t index)
{
    std::string* fields[] = { &item.id, &item.gtin, &item.price, &item.salePrice,
        &item.salePriceEffectiveDate, &item.condition, &item.availability, &item.link };
    return fields[index];
}

// Compares exactly, so a caller must bring the name into lower case with underscores first.
std::optional<std::size_t> FieldIndex(std::string_view name)
{
    const auto found = std::find(kFieldNames.begin(), kFieldNames.end(), name);
    if (found == kFieldNames.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - kFieldNames.begin());
}

// A tab-separated feed: the header's attribute names, then one item per line.
class CMerchantTsv : public CFeedEntries
{
public:
    // The stream is only referred to and must outlive the reader. The time is fixed once, so all
    // items of a feed are judged for sales at the same moment.
    CMerchantTsv(std::istream& in, sys_seconds now)
        : m_in(in)
        , m_now(now)
    {
    }

    bool Next(FeedEntry& entry) override
    {
        if (m_bDone)
            return false;
        // The header is read at the first call, not in the constructor, so that a bad one can be
        // reported as an entry.
        if (!m_bHeaderRead) {
            m_bHeaderRead = true;
            if (std::optional<std::string> what = ReadHeader())
                return Stop(entry, 1, std::move(*what));
        }
        // Ends for a line that is too long as well as at the end of the text; m_read tells them
        // apart after the loop.
        while (ReadLine()) {
            // Blank lines hold no item.
            if (Trimmed(m_line).empty())
                continue;
            // Counts only lines with an item, while m_nLine also counts the header and blank
            // lines.
            ++m_nItem;
            // Tested before the fields are used, so that what goes into offers from this line is
            // well-formed text.
            if (!IsValidUtf8(m_line))
                return Stop(
                    entry, m_nLine, "item " + std::to_string(m_nItem) + ": the line is not UTF-8 text");
            SplitFields();
            // A missing or extra tab would shift the values under the wrong names, so the feed
            // stops here instead of guessing.
            if (m_fields.size() != m_columns.size())
                return Stop(entry, m_nLine,
                    "item " + std::to_string(m_nItem) + ": " + std::to_string(m_fields.size())
                        + " tab-separated fields where the header names " + std::to_string(m_columns.size()));
            MerchantItem item;
            // Columns whose name is no known attribute are passed over.
            for (std::size_t i = 0; i < m_columns.size(); ++i)
                if (m_columns[i])
                    *Field(item, *m_columns[i]) = Unquoted(m_fields[i]);
            for (std::size_t i = 0; i < m_groups.size(); ++i) {
                if (!m_groups[i])
                    continue;
                // Shows both where the price goes and whether an earlier column has already given
                // it.
                std::string& price = m_groups[i]->attribute == kGroupNames[0] ? item.shippingPrice
                                                                              : item.freeShippingThreshold;
                const std::string value = Unquoted(m_fields[i]);
                // The first column of an attribute with a value counts, and blank ones leave room
                // for a later column.
                if (!price.empty() || Trimmed(value).empty())
                    continue;
                const std::optional<std::string> found
                    = GroupPrice(value, m_groups[i]->attribute, m_groups[i]->subAttributes);
                if (!found)
                    return Stop(entry, m_nLine,
                        "item " + std::to_string(m_nItem) + ", " + m_groups[i]->attribute + ": "
                            + Quoted(Trimmed(value)) + " does not have the fields its header names");
                price = *found;
            }
            entry = MerchantItemEntry(item, m_nItem, m_now);
            // Set after the call, because the whole entry was just replaced.
            entry.line = m_nLine;
            // A fault ends the feed, so the next call returns false without reading on.
            if (entry.kind == FeedEntryKind::Fault)
                m_bDone = true;
            return true;
        }
        m_bDone = true;
        // The line has been counted in m_nLine, but its item has not, hence the one added to the
        // item only.
        if (m_read == LineRead::TooLong)
            return Stop(entry, m_nLine, "item " + std::to_string(m_nItem + 1) + ": " + TooLongLine());
        // A failed read looks like the end of the text in m_read, so the stream itself is asked.
        // The line that could not be read was not counted, hence the one added.
        if (m_in.bad())
            return Stop(entry, m_nLine + 1, "the feed cannot be read to its end");
        return false;
    }

private:
    bool ReadLine()
    {
        m_read = ReadFeedLine(m_in, m_line, m_nLine);
        return m_read == LineRead::Line;
    }

    // Returns what is wrong with the header, or nothing when it can be used.
    std::optional<std::string> ReadHeader()
    {
        if (!ReadLine())
            return m_read == LineRead::TooLong
                ? "the header is " + TooLongLine()
                : "the feed is empty; its first line must name the attributes (id, gtin, price, link, ...)";
        // A byte order mark would otherwise become part of the first name, and a first column "id"
        // would not be recognised.
        if (m_line.starts_with("\xEF\xBB\xBF"))
            m_line.erase(0, 3);
        SplitFields();
        bool named[kFieldNames.size()] = {};
        for (std::string_view field : m_fields) {
            // "Sale Price" and "sale_price" become the same name.
            std::string name = Lower(Unquoted(field));
            std::replace(name.begin(), name.end(), ' ', '_');
            // m_groups and m_columns each get one element per column, so an index means the same
            // column in both and in m_fields.
            m_groups.push_back(ReadGroupHeader(name));
            const std::optional<std::size_t> index = FieldIndex(name);
            if (index) {
                // Two columns of one known attribute would overwrite each other. Unknown names may
                // repeat, since their values are not read.
                if (named[*index])
                    return "the header names " + Quoted(name) + " twice";
                named[*index] = true;
            }
            m_columns.push_back(index);
        }
        // Indexes 0 and 1 are "id" and "gtin" in kFieldNames. Without either, no item could be
        // known as a book.
        if (!named[0] && !named[1])
            return std::string("the header names neither an id nor a gtin column; the first line of a ")
                + "Merchant Center feed names its attributes (id, gtin, price, link, ...)";
        return std::nullopt;
    }

    struct GroupColumn
    {
        std::string attribute; // shipping or free_shipping_threshold
        std::vector<std::string> subAttributes; // as the header names them; empty: the attribute's order
    };

    // "shipping", "shipping(country:price)", "free_shipping_threshold(country:price_threshold)".
    static std::optional<GroupColumn> ReadGroupHeader(const std::string& name)
    {
        // Without a parenthesis the whole name is the attribute.
        const std::size_t open = name.find('(');
        const std::string attribute = name.substr(0, open);
        if (std::find(kGroupNames.begin(), kGroupNames.end(), attribute) == kGroupNames.end())
            return std::nullopt;
        GroupColumn column { attribute, {} };
        // With no list in parentheses subAttributes stays empty, and GroupPrice then uses its
        // default order.
        if (open != std::string::npos && name.back() == ')') {
            // In "shipping(country:price)" the parenthesis is at 8 and the length is 23, so 13
            // characters from 9 on are taken: "country:price".
            const std::string list = name.substr(open + 1, name.size() - open - 2);
            for (std::size_t start = 0;;) {
                const std::size_t colon = list.find(':', start);
                column.subAttributes.push_back(
                    list.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
                if (colon == std::string::npos)
                    break;
                start = colon + 1;
            }
        }
        return column;
    }

    // The fields are views into m_line and hold only until the next line is read. A line with n
    // tabs gives n + 1 fields, empty ones included; a tab inside quotes separates as well.
    void SplitFields()
    {
        m_fields.clear();
        const std::string_view line = m_line;
        std::size_t start = 0;
        for (;;) {
            const std::size_t tab = line.find('\t', start);
            m_fields.push_back(
                line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
            if (tab == std::string_view::npos)
                return;
            start = tab + 1;
        }
    }

    // A field in double quotes loses them, and a doubled quote inside stands for one.
    static std::string Unquoted(std::string_view field)
    {
        field = Trimmed(field);
        // A lone quote, or one at only one end, is part of the text and stays.
        if (field.size() < 2 || field.front() != '"' || field.back() != '"')
            return std::string(field);
        std::string out;
        field = field.substr(1, field.size() - 2);
        for (std::size_t i = 0; i < field.size(); ++i) {
            out += field[i];
            // Steps over the second quote of a pair, so that "5"" disc" in outer quotes gives 5"
            // disc.
            if (field[i] == '"' && i + 1 < field.size() && field[i + 1] == '"')
                ++i;
        }
        return out;
    }

    // Returns true because the fault is itself an entry the caller must get; only the call after
    // it returns false.
    bool Stop(FeedEntry& entry, std::uint64_t line, std::string what)
    {
        m_bDone = true;
        entry = FaultEntry(line, std::move(what));
        return true;
    }

    std::istream& m_in;
    sys_seconds m_now;
    std::string m_line;
    LineRead m_read = LineRead::Line;
    // Views into m_line, replaced by SplitFields for each line.
    std::vector<std::string_view> m_fields;
    std::vector<std::optional<std::size_t>> m_columns; // the attribute each column holds, if one is read
    std::vector<std::optional<GroupColumn>> m_groups; // the shipping group each column holds, if one
    std::uint64_t m_nLine = 0;
    std::uint64_t m_nItem = 0;
    bool m_bHeaderRead = false;
    bool m_bDone = false;
};

// An RSS 2.0 (<item>) or Atom 1.0 (<entry>) feed.
class CMerchantXml : public CFeedEntries
{
public:
    // Records are the elements named "item" or "entry", so one reader serves both forms. The
    // stream must stay alive as long as the reader does.
    CMerchantXml(std::istream& in, sys_seconds now)
        : m_records(in, { "item", "entry" })
        , m_now(now)
    {
    }

    bool Next(FeedEntry& entry) override
    {
        if (m_bDone)
            return false;
        CXmlRecordReader::Record record;
        if (!m_records.Next(record)) {
            m_bDone = true;
            // Asked before the root element, so that broken XML is reported as such and not as the
            // wrong kind of file.
            if (!m_records.Fault().empty())
                return Stop(entry, m_records.FaultLine(), "the XML is not well-formed: " + m_records.Fault());
            // A file without any record still has its root checked; otherwise some other XML file
            // would pass as a feed with no items.
            if (!IsFeedRoot())
                return Stop(entry, 1, NotAFeed());
            return false;
        }
        if (!IsFeedRoot())
            return Stop(entry, 1, NotAFeed());
        ++m_nItem;
        const std::string where = "item " + std::to_string(m_nItem);
        // An item's few fields are read in one pass over its text, not through a document: a feed has a
        // million of them.
        const std::optional<std::vector<XmlChild>> children = ChildElements(record.text);
        if (!children)
            return Stop(entry, record.line, where + ": not well-formed XML");
        MerchantItem item;
        // The plain link is kept apart, so that the attribute of the Merchant Center namespace
        // wins whichever of the two comes first.
        std::string atomLink;
        bool given[kFieldNames.size()] = {};
        for (const XmlChild& child : *children) {
            // "g:price" splits into the prefix "g" and the name "price"; without a colon the
            // prefix is empty.
            const std::size_t colon = child.name.find(':');
            const std::string_view prefix
                = colon == std::string_view::npos ? std::string_view() : child.name.substr(0, colon);
            const std::string_view local
                = colon == std::string_view::npos ? child.name : child.name.substr(colon + 1);
            const bool google = InMerchantNamespace(prefix, child);
            // Groups hold elements of their own, not plain text, so they are handled before the
            // attributes and may be given more than once.
            if (google && std::find(kGroupNames.begin(), kGroupNames.end(), local) != kGroupNames.end()) {
                // An item's first group of each counts.
                std::string& price
                    = local == kGroupNames[0] ? item.shippingPrice : item.freeShippingThreshold;
                // Only a group that gave a price closes the place: after one without a price the
                // next is still read.
                if (!price.empty())
                    continue;
                const std::optional<std::string> found = GroupElementPrice(child, prefix);
                if (!found)
                    return Stop(
                        entry, record.line, where + ", " + std::string(local) + ": not well-formed XML text");
                price = *found;
                continue;
            }
            // A name counts only in the Merchant Center namespace, so Atom's own id, which names
            // the entry, is not taken for the item's id. The one exception below is a link without
            // a prefix.
            const std::optional<std::size_t> index = google ? FieldIndex(local) : std::nullopt;
            if (!index && !(prefix.empty() && local == "link"))
                continue;
            // Each attribute has one value: of two, neither is the item's.
            if (index && given[*index])
                return Stop(entry, record.line, where + ", " + std::string(local) + ": given twice");
            std::optional<std::string> text = ElementText(child.content);
            if (!text)
                return Stop(
                    entry, record.line, where + ", " + std::string(local) + ": not well-formed XML text");
            if (index) {
                given[*index] = true;
                *Field(item, *index) = std::move(*text);
            } else if (atomLink.empty()) {
                // RSS gives the page as the link's text, Atom as its href.
                const std::optional<std::string> rel = AttributeValue(child.attributes, "rel");
                // A link whose text is empty gives its href only if it has no rel or "alternate",
                // the page itself. A link with "self" leaves atomLink empty, so a later link can
                // still fill it.
                if (!text->empty())
                    atomLink = std::move(*text);
                else if (!rel || *rel == "alternate")
                    atomLink = AttributeValue(child.attributes, "href").value_or("");
            }
        }
        // The plain link is only a fallback for a missing or blank attribute.
        if (Trimmed(item.link).empty())
            item.link = atomLink;
        entry = MerchantItemEntry(item, m_nItem, m_now);
        entry.line = record.line;
        if (entry.kind == FeedEntryKind::Fault)
            m_bDone = true;
        return true;
    }

private:
    // The text of a group's price (or price_threshold) element; empty without one.
    static std::optional<std::string> GroupElementPrice(const XmlChild& group, std::string_view groupPrefix)
    {
        // The group's content is a row of elements without one around them, so it is put inside an
        // element before it goes to ChildElements, which is given a whole record elsewhere.
        const std::string element = "<group>" + std::string(group.content) + "</group>";
        const std::optional<std::vector<XmlChild>> parts = ChildElements(element);
        if (!parts)
            return std::nullopt;
        // The name still has its prefix, so its ending is tested: "g:shipping" ends in "shipping"
        // and wants "price", while "g:free_shipping_threshold" does not and wants
        // "price_threshold".
        const std::string_view wanted = group.name.ends_with(kGroupNames[0])
            ? std::string_view("price")
            : std::string_view("price_threshold");
        for (const XmlChild& part : *parts) {
            const std::size_t colon = part.name.find(':');
            const std::string_view prefix
                = colon == std::string_view::npos ? std::string_view() : part.name.substr(0, colon);
            const std::string_view local
                = colon == std::string_view::npos ? part.name : part.name.substr(colon + 1);
            // Sub-attributes are written with the group's prefix, or with none.
            if (local == wanted && (prefix.empty() || prefix == groupPrefix))
                return ElementText(part.content);
        }
        // Empty text is no error: the caller's place stays empty, and nothing is returned only for
        // text that is not well-formed.
        return std::string();
    }

    // Meaningful only after m_records.Next has been called, as both uses in Next do.
    bool IsFeedRoot() const { return m_records.RootName() == "rss" || m_records.RootName() == "feed"; }
    std::string NotAFeed() const
    {
        return "the XML is neither an RSS 2.0 nor an Atom feed (its root element is <" + m_records.RootName()
            + ">)";
    }

    // Whether a child's prefix ("" for none) is bound to the Merchant Center namespace: by the child's
    // own declaration, else by the innermost one around it; a prefix bound nowhere is not. The attributes
    // are known by this name, under whatever prefix the feed gives them.
    bool InMerchantNamespace(std::string_view prefix, const XmlChild& child) const
    {
        // A quick search first, so that the declaration's name is built only for children that
        // have one.
        if (child.attributes.find("xmlns") != std::string_view::npos) {
            // An unprefixed child is bound by "xmlns", one with the prefix "g" by "xmlns:g".
            const std::string declaration = prefix.empty() ? "xmlns" : "xmlns:" + std::string(prefix);
            if (const std::optional<std::string> own = AttributeValue(child.attributes, declaration))
                return *own == kMerchantNamespace;
        }
        const std::vector<CXmlRecordReader::Namespace>& around = m_records.Namespaces();
        // Goes from the last binding to the first, the innermost being last. The first match
        // decides even if it names another namespace, because an inner binding hides an outer one.
        for (auto each = around.rbegin(); each != around.rend(); ++each)
            if (each->first == prefix)
                return each->second == kMerchantNamespace;
        return false;
    }

    // Works as in the tab-separated reader: the fault is handed out as the last entry.
    bool Stop(FeedEntry& entry, std::uint64_t line, std::string what)
    {
        m_bDone = true;
        entry = FaultEntry(line, std::move(what));
        return true;
    }

    CXmlRecordReader m_records;
    sys_seconds m_now;
    std::uint64_t m_nItem = 0;
    bool m_bDone = false;
};

} // namespace

// The stream must allow seeking, since it is read ahead and then set back to its start, and it
// must outlive the returned reader.
std::unique_ptr<CFeedEntries> ReadMerchantFeed(std::istream& in, sys_seconds now)
{
    // The first character that is not white space (after a byte order mark) tells the forms apart.
    char first = 0;
    std::string skipped;
    while (in.get(first)) {
        // White space is kept here too, so a byte order mark is recognised only at the very start
        // of the stream.
        skipped += first;
        if (IsSpace(first))
            continue;
        if (skipped == "\xEF" || skipped == "\xEF\xBB" || skipped == "\xEF\xBB\xBF")
            continue;
        break;
    }
    // Reading to the end of a blank stream leaves its failure state set, in which seeking would do
    // nothing.
    in.clear();
    in.seekg(0);
    // Everything else, an empty stream included, goes to the tab-separated reader, whose header
    // check then says what is wrong.
    if (first == '<')
        return std::make_unique<CMerchantXml>(in, now);
    return std::make_unique<CMerchantTsv>(in, now);
}

} // namespace folioquest
