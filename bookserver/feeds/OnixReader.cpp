// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bookserver/feeds/OnixReader.h"

#include "bookserver/editions/EditionRelation.h"
#include "bookserver/feeds/FeedText.h"
#include "service/Isbn.h"
#include "service/PriceText.h"
#include "service/XmlDocumentLoader.h"

#include <tinyxml.h>

#include <algorithm>
#include <limits>
#include <optional>

namespace folioquest {

namespace {

// An element's reference name and its short tag.
struct Tag
{
    // String literals fill both members, so a Tag can be constexpr and its pointers go straight to
    // TinyXML's lookups by name. The reference name also serves in fault messages, whatever style
    // the message uses.
    const char* reference;
    const char* shortTag;
};

// Names are matched exactly, case included. In the short style an element that holds other
// elements is its reference name in lower case, while one that holds text has a code of a letter
// and three digits, so a new entry needs both spellings.
constexpr Tag kHeader { "Header", "header" };
constexpr Tag kProduct { "Product", "product" };
constexpr Tag kDefaultCurrencyCode { "DefaultCurrencyCode", "m186" };
constexpr Tag kRecordReference { "RecordReference", "a001" };
constexpr Tag kNotificationType { "NotificationType", "a002" };
constexpr Tag kProductIdentifier { "ProductIdentifier", "productidentifier" };
constexpr Tag kProductIDType { "ProductIDType", "b221" };
constexpr Tag kIDValue { "IDValue", "b244" };
constexpr Tag kDescriptiveDetail { "DescriptiveDetail", "descriptivedetail" };
constexpr Tag kTitleDetail { "TitleDetail", "titledetail" };
constexpr Tag kTitleType { "TitleType", "b202" };
constexpr Tag kTitleElement { "TitleElement", "titleelement" };
constexpr Tag kTitleElementLevel { "TitleElementLevel", "x409" };
constexpr Tag kTitleText { "TitleText", "b203" };
constexpr Tag kTitlePrefix { "TitlePrefix", "b030" };
constexpr Tag kTitleWithoutPrefix { "TitleWithoutPrefix", "b031" };
constexpr Tag kSubtitle { "Subtitle", "b029" };
constexpr Tag kContributor { "Contributor", "contributor" };
constexpr Tag kSequenceNumber { "SequenceNumber", "b034" };
constexpr Tag kPersonName { "PersonName", "b036" };
constexpr Tag kPersonNameInverted { "PersonNameInverted", "b037" };
constexpr Tag kNamesBeforeKey { "NamesBeforeKey", "b039" };
constexpr Tag kPrefixToKey { "PrefixToKey", "b247" };
constexpr Tag kKeyNames { "KeyNames", "b040" };
constexpr Tag kCorporateName { "CorporateName", "b047" };
constexpr Tag kPublishingDetail { "PublishingDetail", "publishingdetail" };
constexpr Tag kPublisher { "Publisher", "publisher" };
constexpr Tag kWebsite { "Website", "website" };
constexpr Tag kWebsiteRole { "WebsiteRole", "b367" };
constexpr Tag kWebsiteLink { "WebsiteLink", "b295" };
constexpr Tag kPublishingDate { "PublishingDate", "publishingdate" };
constexpr Tag kPublishingDateRole { "PublishingDateRole", "x448" };
constexpr Tag kDate { "Date", "b306" };
constexpr Tag kProductSupply { "ProductSupply", "productsupply" };
constexpr Tag kMarket { "Market", "market" };
constexpr Tag kTerritory { "Territory", "territory" };
constexpr Tag kCountriesIncluded { "CountriesIncluded", "x449" };
constexpr Tag kRegionsIncluded { "RegionsIncluded", "x450" };
constexpr Tag kCountriesExcluded { "CountriesExcluded", "x451" };
constexpr Tag kRegionsExcluded { "RegionsExcluded", "x452" };
constexpr Tag kSupplyDetail { "SupplyDetail", "supplydetail" };
constexpr Tag kSupplier { "Supplier", "supplier" };
constexpr Tag kProductAvailability { "ProductAvailability", "j396" };
constexpr Tag kPrice { "Price", "price" };
constexpr Tag kPriceType { "PriceType", "x462" };
constexpr Tag kPriceAmount { "PriceAmount", "j151" };
constexpr Tag kCurrencyCode { "CurrencyCode", "j152" };
constexpr Tag kEditionNumber { "EditionNumber", "b057" };
constexpr Tag kEditionStatement { "EditionStatement", "b058" };
constexpr Tag kRelatedMaterial { "RelatedMaterial", "relatedmaterial" };
constexpr Tag kRelatedWork { "RelatedWork", "relatedwork" };
constexpr Tag kWorkRelationCode { "WorkRelationCode", "x454" };
constexpr Tag kWorkIdentifier { "WorkIdentifier", "workidentifier" };
constexpr Tag kRelatedProduct { "RelatedProduct", "relatedproduct" };
constexpr Tag kProductRelationCode { "ProductRelationCode", "x455" };

// ProductIDType: ISBN-13, and GTIN-13 (a book's is its ISBN-13).
constexpr std::string_view kIsbn13Type = "15";
constexpr std::string_view kGtin13Type = "03";
constexpr std::string_view kWorkPageRole = "02";
// The value "01" recurs below for different code lists. Each constant is compared only with the
// element of its own list, so they must stay separate even though their values are equal.
constexpr std::string_view kPublicationDateRole = "01";
constexpr std::string_view kDistinctiveTitle = "01";
constexpr std::string_view kProductLevel = "01";
// WorkRelationCode: the product is a manifestation of the work.
constexpr std::string_view kManifestationOf = "01";

// The ISBN-13 digits of a ProductIdentifier of type ISBN-13 or a GTIN-13 of a book; empty for one of
// another type, nothing for one that should hold an ISBN-13 and does not.
std::optional<std::string> IdentifierIsbn(std::string_view type, std::string_view value)
{
    // The empty string means "not an identifier to use here" and lets the caller go on to the next
    // one; nullopt makes the caller refuse the message. The two results must not be merged.
    if (type != kIsbn13Type && type != kGtin13Type)
        return std::string();
    std::string digits;
    // Hyphens and spaces are dropped, so "978-0-306-40615-7" becomes "9780306406157". Any other
    // character stays and is left for the check of validity to judge.
    for (char c : value)
        if (c != '-' && c != ' ')
            digits += c;
    const bool bookland = digits.starts_with("978") || digits.starts_with("979");
    // A GTIN-13 outside 978 and 979 numbers some other kind of goods, so it is passed over. This
    // must come before the validity test below, which would turn it into a fault.
    if (type == kGtin13Type && !bookland)
        return std::string();
    // From here on the value claims to be an ISBN-13. For type 15 a prefix other than 978 or 979
    // is a fault too, not a reason to pass the identifier over.
    if (!IsValidIsbn13(digits) || !bookland)
        return std::nullopt;
    return digits;
}

// Splits a list of codes at white space. Empty text gives an empty list, which the territory code
// takes as "not given".
std::vector<std::string> Words(std::string_view text)
{
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of(" \t\r\n", start);
        // Two separators in a row give an empty stretch that is not stored: in "US  CA" the search
        // from 3 stops at 3 at once, and the next one starts at 4 and finds "CA".
        if (end != start)
            words.emplace_back(
                text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return words;
}

// Compares whole words, case included, so "US" is not found in a list that holds only "US-CA".
bool Contains(const std::vector<std::string>& words, std::string_view word)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

// A product record's elements, found by the names of the message's tag style; every text it gives is
// checked to be UTF-8.
class CProductElements
{
public:
    explicit CProductElements(bool shortTags)
        : m_bShort(shortTags)
    {
    }

    // The one place where the tag style matters for a lookup: all other methods take a Tag and
    // stay the same for both styles.
    const char* Name(const Tag& tag) const { return m_bShort ? tag.shortTag : tag.reference; }
    const TiXmlElement* First(const TiXmlElement* parent, const Tag& tag) const
    {
        // A null parent gives null, so lookups can be chained through elements that are absent,
        // and Text() on the result is simply empty. Optional parts of a record need no tests of
        // their own for this reason.
        return parent ? parent->FirstChildElement(Name(tag)) : nullptr;
    }
    const TiXmlElement* Following(const TiXmlElement* element, const Tag& tag) const
    {
        // Unlike First(), this needs an element that is not null; the loops call it only on the
        // element they are standing on.
        return element->NextSiblingElement(Name(tag));
    }
    // The text of parent's child element of that name, empty when there is none. Every element read
    // so is one ONIX gives at most once in its parent: a second one is a fault, not a choice.
    std::string Text(const TiXmlElement* parent, const Tag& tag)
    {
        const TiXmlElement* element = First(parent, tag);
        // Only the first fault is recorded. Reading goes on with the first element's text, so
        // whoever calls Text() must look at BadField() before handing the results on.
        if (element && m_strBadField.empty() && Following(element, tag)) {
            m_strBadField = tag.reference;
            m_strBadWhat = "given twice";
        }
        // GetText() gives null for an element without text, so an empty element and an absent one
        // look the same to the caller.
        const char* text = element ? element->GetText() : nullptr;
        if (!text)
            return {};
        if (m_strBadField.empty() && !IsValidUtf8(text)) {
            m_strBadField = tag.reference;
            m_strBadWhat = "the text is not UTF-8";
        }
        return text;
    }
    // The first element read that is wrong, by its reference name, and what is wrong with it.
    const std::string& BadField() const { return m_strBadField; }
    const std::string& BadWhat() const { return m_strBadWhat; }

private:
    // An empty m_strBadField means that no fault was met; m_strBadWhat has a meaning only when it
    // is not empty.
    bool m_bShort;
    std::string m_strBadField;
    std::string m_strBadWhat;
};

// A null territory gives four empty lists, for which IsGiven() is false. That is how Next() tells
// that a price has no territory of its own and takes the market's.
OnixTerritory ReadTerritory(CProductElements& elements, const TiXmlElement* territory)
{
    OnixTerritory result;
    if (!territory)
        return result;
    result.countriesIncluded = Words(elements.Text(territory, kCountriesIncluded));
    result.regionsIncluded = Words(elements.Text(territory, kRegionsIncluded));
    result.countriesExcluded = Words(elements.Text(territory, kCountriesExcluded));
    result.regionsExcluded = Words(elements.Text(territory, kRegionsExcluded));
    return result;
}

// The link of the first Website of the work (role 02) among parent's children.
std::string WorkPage(CProductElements& elements, const TiXmlElement* parent)
{
    for (const TiXmlElement* website = elements.First(parent, kWebsite); website;
         website = elements.Following(website, kWebsite))
        if (elements.Text(website, kWebsiteRole) == kWorkPageRole) {
            std::string link = elements.Text(website, kWebsiteLink);
            // A Website with the right role but no link does not end the search; a later one may
            // still give the address.
            if (!link.empty())
                return link;
        }
    return {};
}

// Tries the forms of a name from the most ready to the least: the whole name, its parts, the
// inverted name, then a corporate name. The result is empty when none is given, and Next() then
// leaves the contributor out.
std::string ContributorName(CProductElements& elements, const TiXmlElement* contributor)
{
    if (std::string name = elements.Text(contributor, kPersonName); !name.empty())
        return name;
    std::string name;
    // The parts are joined in reading order with one space between those present: "Ludwig", "van"
    // and "Beethoven" give "Ludwig van Beethoven", and without the prefix no double space is left.
    for (const Tag* part : { &kNamesBeforeKey, &kPrefixToKey, &kKeyNames }) {
        const std::string text = elements.Text(contributor, *part);
        if (!text.empty())
            name += (name.empty() ? "" : " ") + text;
    }
    if (!name.empty())
        return name;
    // "Hofstadter, Douglas R." reads "Douglas R. Hofstadter".
    if (std::string inverted = elements.Text(contributor, kPersonNameInverted); !inverted.empty()) {
        const std::size_t comma = inverted.find(", ");
        // A name without ", " has nothing to turn round and is returned as it stands.
        return comma == std::string::npos ? inverted
                                          : inverted.substr(comma + 2) + " " + inverted.substr(0, comma);
    }
    return elements.Text(contributor, kCorporateName);
}

// "20190315" → "2019-03-15", "201903" → "2019-03", "2019" → "2019"; a date given by week, quarter or
// season gives its year. Nothing for text that is no date.
std::optional<std::string> ReadDate(const std::string& text, const char* format)
{
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
        ++digits;
    // At least a year is needed, and after the digits only the end or the "T" of a time may
    // follow. "20190315T1200" counts eight digits and passes; "2019-03" stops at the hyphen after
    // four and is refused.
    if (digits < 4 || (digits < text.size() && text[digits] != 'T'))
        return std::nullopt;
    // Without the attribute the format counts as "00", which gets no special treatment: the number
    // of digits alone then decides how much of the date is read.
    const std::string_view dateFormat = format ? format : "00";
    // In these formats the digits after the year are no month, so they must be cut off before the
    // range check: "201945" with format "02" gives "2019", where the check below would refuse 45
    // as a month.
    if (dateFormat == "02" || dateFormat == "03" || dateFormat == "04" || digits == 4)
        return text.substr(0, 4);
    // Reads two characters without looking at the length, so it may be called only when the digits
    // reach past `at + 1`. The tests of `digits` around both calls see to that.
    const auto inRange = [&](std::size_t at, int low, int high) {
        const int value = (text[at] - '0') * 10 + (text[at + 1] - '0');
        return value >= low && value <= high;
    };
    if (digits >= 6 && !inRange(4, 1, 12))
        return std::nullopt;
    if (digits < 8)
        return text.substr(0, 4) + "-" + text.substr(4, 2);
    if (!inRange(6, 1, 31))
        return std::nullopt;
    return text.substr(0, 4) + "-" + text.substr(4, 2) + "-" + text.substr(6, 2);
}

} // namespace

// A territory that only excludes counts as given too: it means everywhere but the places named.
bool OnixTerritory::IsGiven() const
{
    return !countriesIncluded.empty() || !regionsIncluded.empty() || !countriesExcluded.empty()
        || !regionsExcluded.empty();
}

bool OnixTerritory::Includes(std::string_view country) const
{
    // Without a territory nothing limits the price, so it holds in every country.
    if (!IsGiven())
        return true;
    // The hyphen keeps the match to subdivisions of this very country: "US-" is the start of
    // "US-CA" but not of a longer code that merely begins with "US".
    const std::string subdivision = std::string(country) + "-";
    // A territory with exclusions alone starts out as the whole world. With only CA excluded, US
    // comes out included, and CA is taken away again by the last line.
    bool included = (countriesIncluded.empty() && regionsIncluded.empty())
        || Contains(countriesIncluded, country) || Contains(regionsIncluded, "WORLD")
        || Contains(regionsIncluded, "ROW");
    // One subdivision is enough: a price given for "GB-EWS" counts for GB.
    for (const std::string& region : regionsIncluded)
        included = included || region.starts_with(subdivision);
    // Exclusion has the last word, even over WORLD. Only excluded countries are looked at, so
    // leaving out a region such as "US-HI" does not take away US.
    return included && !Contains(countriesExcluded, country);
}

// Besides being readable, this text is part of the key by which the price list groups prices, so a
// change of wording or order also changes which prices compete with one another.
std::string OnixTerritory::Text() const
{
    std::string text;
    for (const auto* list : { &countriesIncluded, &regionsIncluded })
        for (const std::string& code : *list)
            text += (text.empty() ? "" : " ") + code;
    // Reached when only exclusions are given: CA excluded reads "WORLD except CA". A territory
    // that is not given at all stays the empty text.
    if (text.empty() && IsGiven())
        text = "WORLD";
    std::string except;
    for (const auto* list : { &countriesExcluded, &regionsExcluded })
        for (const std::string& code : *list)
            except += (except.empty() ? "" : " ") + code;
    return except.empty() ? text : text + " except " + except;
}

// The start of every fault about a product. The number counts products from 1; the reference, when
// there is one, lets the publisher find the record in their own system.
std::string OnixProduct::Where() const
{
    std::string where = "product " + std::to_string(number);
    if (!reference.empty())
        where += " (RecordReference " + Quoted(reference) + ")";
    return where;
}

// Both tag styles are asked for because the style is known only once the root element has been
// read; Next() then drops the records of the other one.
COnixReader::COnixReader(std::istream& in)
    : m_records(in, { kHeader.reference, kHeader.shortTag, kProduct.reference, kProduct.shortTag })
{
}

// Keeps the first fault and its line; later calls change nothing. It returns false so that Next()
// can record a fault and end in one statement.
bool COnixReader::Refuse(std::uint64_t line, std::string what)
{
    if (m_strFault.empty()) {
        m_strFault = std::move(what);
        m_nFaultLine = line;
    }
    return false;
}

bool COnixReader::Next(OnixProduct& product)
{
    // A fault is final: after it no further product is read, even if the stream holds more.
    if (!m_strFault.empty())
        return false;
    CXmlRecordReader::Record record;
    // Goes round again after a header or a record of the other tag style, and leaves with a
    // product, a fault or the end of the message.
    for (;;) {
        if (!m_records.Next(record)) {
            if (!m_records.Fault().empty())
                return Refuse(m_records.FaultLine(), "the XML is not well-formed: " + m_records.Fault());
            // The root is otherwise checked with the first record. A document without any Header
            // or Product never gets there, and without this test some other XML file would pass
            // for an empty message.
            if (!m_bChecked && m_records.RootName() != "ONIXMessage" && m_records.RootName() != "ONIXmessage")
                return Refuse(1,
                    "this is not an ONIX for Books message (its root element is <" + m_records.RootName()
                        + ">)");
            return false;
        }
        // Done once, with the first record, before anything in it is read: the tag style set here
        // decides which records count and how their elements are found.
        if (!m_bChecked) {
            m_bChecked = true;
            const std::string& root = m_records.RootName();
            if (root != "ONIXMessage" && root != "ONIXmessage")
                return Refuse(
                    1, "this is not an ONIX for Books message (its root element is <" + root + ">)");
            const std::string release = m_records.RootAttribute("release");
            // Any 3.x release passes, such as "3.0" or "3.1"; "2.1" and a missing attribute are
            // refused with messages of their own.
            if (!release.starts_with("3."))
                return Refuse(1,
                    release.empty()
                        ? std::string("the message names no release; ONIX for Books 3.0 is read")
                        : "the message is ONIX release " + Quoted(release) + "; ONIX for Books 3.0 is read");
            // The two styles differ in the root's spelling: "ONIXmessage" with a small m announces
            // short tags.
            m_bShortTags = root == "ONIXmessage";
        }
        // The document lives for one turn of the loop, and the element pointers taken below point
        // into it. Whatever the product keeps is therefore copied into strings.
        TiXmlDocument document;
        // Lines come from the record reader; TinyXML's own count of rows and columns costs a fifth of
        // the parse.
        document.SetTabSize(0);
        // Records of the other tag style are not this message's.
        const bool header = record.name == kHeader.reference || record.name == kHeader.shortTag;
        if (record.name
            != (m_bShortTags ? (header ? kHeader : kProduct).shortTag
                             : (header ? kHeader : kProduct).reference))
            continue;
        // Only products advance the count, and records skipped above never reach this line, so the
        // number in a fault is the product's place among those of the message's own style.
        const std::uint64_t number = header ? m_nProducts : ++m_nProducts;
        if (!LoadXmlDocument(document, std::move(record.text)))
            return Refuse(record.line,
                (header ? std::string("the header") : "product " + std::to_string(number))
                    + " is not well-formed XML");
        const TiXmlElement* root = document.RootElement();
        CProductElements elements(m_bShortTags);
        if (header) {
            // Kept for the products that follow, as the fallback for prices without a
            // CurrencyCode. A later header replaces it.
            m_strDefaultCurrency = elements.Text(root, kDefaultCurrencyCode);
            if (!elements.BadField().empty())
                return Refuse(record.line, "the header, " + elements.BadField() + ": " + elements.BadWhat());
            continue;
        }

        // The caller may pass the same object each time, so it is emptied first; otherwise
        // contributors or supplies of the previous product would stay in it.
        product = OnixProduct {};
        product.number = number;
        product.line = record.line;
        product.reference = elements.Text(root, kRecordReference);
        product.notification = elements.Text(root, kNotificationType);

        for (const TiXmlElement* identifier = elements.First(root, kProductIdentifier); identifier;
             identifier = elements.Following(identifier, kProductIdentifier)) {
            const std::string type = elements.Text(identifier, kProductIDType);
            const std::string value = elements.Text(identifier, kIDValue);
            const std::optional<std::string> digits = IdentifierIsbn(type, value);
            // A malformed ISBN stops the whole message instead of dropping the product, so the
            // mistake is reported with its place.
            if (!digits)
                return Refuse(product.line,
                    product.Where() + ", ProductIdentifier: " + Quoted(value) + " is not an ISBN-13");
            if (digits->empty())
                continue;
            // An identifier of type ISBN-13 always wins over a GTIN-13, in either order: a GTIN
            // met first is replaced, and one met later is ignored because isbn is no longer empty.
            if (product.isbn.empty() || type == kIsbn13Type)
                product.isbn = *digits;
        }

        const TiXmlElement* descriptive = elements.First(root, kDescriptiveDetail);
        // Takes the first title, then moves to the first distinctive one if there is any. Once a
        // distinctive title is held, the second condition fails and later ones cannot replace it.
        const TiXmlElement* titleDetail = nullptr;
        for (const TiXmlElement* detail = elements.First(descriptive, kTitleDetail); detail;
             detail = elements.Following(detail, kTitleDetail))
            if (!titleDetail
                || (elements.Text(detail, kTitleType) == kDistinctiveTitle
                    && elements.Text(titleDetail, kTitleType) != kDistinctiveTitle))
                titleDetail = detail;
        // The same choice one level down: the first element, unless a later one is at product
        // level. Without a title detail this stays null and the title empty.
        const TiXmlElement* titleElement = nullptr;
        for (const TiXmlElement* element = elements.First(titleDetail, kTitleElement); element;
             element = elements.Following(element, kTitleElement))
            if (!titleElement
                || (elements.Text(element, kTitleElementLevel) == kProductLevel
                    && elements.Text(titleElement, kTitleElementLevel) != kProductLevel))
                titleElement = element;
        if (titleElement) {
            product.title = elements.Text(titleElement, kTitleText);
            // The title in two parts is read only when there is no TitleText: "The" and "Selfish
            // Gene" give "The Selfish Gene", and either part alone stands without a space.
            if (product.title.empty()) {
                const std::string prefix = elements.Text(titleElement, kTitlePrefix);
                product.title = elements.Text(titleElement, kTitleWithoutPrefix);
                if (!prefix.empty())
                    product.title = prefix + (product.title.empty() ? "" : " " + product.title);
            }
            const std::string subtitle = elements.Text(titleElement, kSubtitle);
            // Joined as "Title: Subtitle"; when there is no title the subtitle takes its place,
            // without a colon in front.
            if (!subtitle.empty())
                product.title += (product.title.empty() ? "" : ": ") + subtitle;
        }

        // Contributors in their sequence; those without a number keep their place after the numbered.
        std::vector<std::pair<long, std::string>> contributors;
        for (const TiXmlElement* contributor = elements.First(descriptive, kContributor); contributor;
             contributor = elements.Following(contributor, kContributor)) {
            std::string name = ContributorName(elements, contributor);
            if (name.empty())
                continue;
            const std::string sequence = elements.Text(contributor, kSequenceNumber);
            // The largest value puts contributors without a usable number last. Sequence numbers
            // 2, none and 1 come out as 1, 2, none.
            long order = std::numeric_limits<long>::max();
            // std::stol throws on text that is no number or is out of range. Digits only, and at
            // most nine of them, keep it to 999999999, which fits even a long of 32 bits.
            if (!sequence.empty() && sequence.size() < 10
                && std::all_of(sequence.begin(), sequence.end(), [](char c) { return c >= '0' && c <= '9'; }))
                order = std::stol(sequence);
            contributors.emplace_back(order, std::move(name));
        }
        // The sort must be stable: contributors with the same number, and all those without one,
        // keep the order of the record.
        std::stable_sort(contributors.begin(), contributors.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& contributor : contributors)
            product.contributors.push_back(std::move(contributor.second));

        const TiXmlElement* publishing = elements.First(root, kPublishingDetail);
        // Publishers are asked in turn until one gives a page of the work; the test of
        // product.link ends the loop.
        for (const TiXmlElement* publisher = elements.First(publishing, kPublisher);
             publisher && product.link.empty(); publisher = elements.Following(publisher, kPublisher))
            product.link = WorkPage(elements, publisher);
        // Prefers the date with the publication role and falls back to the first date of any role,
        // chosen the same way as the title.
        const TiXmlElement* publicationDate = nullptr;
        for (const TiXmlElement* date = elements.First(publishing, kPublishingDate); date;
             date = elements.Following(date, kPublishingDate))
            if (!publicationDate
                || (elements.Text(date, kPublishingDateRole) == kPublicationDateRole
                    && elements.Text(publicationDate, kPublishingDateRole) != kPublicationDateRole))
                publicationDate = date;
        if (publicationDate) {
            const std::string text = elements.Text(publicationDate, kDate);
            // Text() gives no access to attributes, so the element is looked up once more for its
            // dateformat.
            const TiXmlElement* date = elements.First(publicationDate, kDate);
            const std::optional<std::string> published
                = ReadDate(text, date ? date->Attribute("dateformat") : nullptr);
            // A PublishingDate whose Date is missing or empty ends here as well, since empty text
            // is no date. A product without any PublishingDate just leaves published empty.
            if (!published)
                return Refuse(
                    product.line, product.Where() + ", PublishingDate: " + Quoted(text) + " is not a date");
            product.published = *published;
        }

        const std::string editionNumber = elements.Text(descriptive, kEditionNumber);
        const std::string editionStatement = elements.Text(descriptive, kEditionStatement);
        // The space stands only between two parts that are both present: "2" and "Revised" give "2
        // Revised", either one alone stays as it is.
        product.edition = editionNumber + (editionNumber.empty() || editionStatement.empty() ? "" : " ")
            + editionStatement;

        for (const TiXmlElement* material = elements.First(root, kRelatedMaterial); material;
             material = elements.Following(material, kRelatedMaterial)) {
            for (const TiXmlElement* work = elements.First(material, kRelatedWork); work;
                 work = elements.Following(work, kRelatedWork)) {
                // Once a work has been found, the others are passed over, across all
                // RelatedMaterial elements of the record.
                if (!product.work.empty() || elements.Text(work, kWorkRelationCode) != kManifestationOf)
                    continue;
                // The first identifier names the work; others are the same work in other schemes.
                if (const TiXmlElement* identifier = elements.First(work, kWorkIdentifier))
                    product.work = elements.Text(identifier, kIDValue);
            }
            for (const TiXmlElement* related = elements.First(material, kRelatedProduct); related;
                 related = elements.Following(related, kRelatedProduct)) {
                // A related product may be related in more than one way; the first that makes it an
                // edition of this work counts.
                std::optional<std::string_view> relation;
                // ProductRelationCode may repeat, so it is read directly: Text() would report the
                // second one as a fault. An element without text is handed on as an empty code.
                for (const TiXmlElement* code = elements.First(related, kProductRelationCode);
                     code && !relation; code = elements.Following(code, kProductRelationCode))
                    relation = OnixProductRelation(code->GetText() ? code->GetText() : "");
                if (!relation)
                    continue;
                std::string isbn;
                for (const TiXmlElement* identifier = elements.First(related, kProductIdentifier); identifier;
                     identifier = elements.Following(identifier, kProductIdentifier)) {
                    const std::string type = elements.Text(identifier, kProductIDType);
                    const std::string value = elements.Text(identifier, kIDValue);
                    const std::optional<std::string> digits = IdentifierIsbn(type, value);
                    if (!digits)
                        return Refuse(product.line,
                            product.Where() + ", RelatedProduct: " + Quoted(value) + " is not an ISBN-13");
                    // The same preference as for the product itself: the first usable number,
                    // replaced by one of type ISBN-13.
                    if (!digits->empty() && (isbn.empty() || type == kIsbn13Type))
                        isbn = *digits;
                }
                // A related product known only by other identifiers is left out, so each entry in
                // related has an ISBN.
                if (!isbn.empty())
                    product.related.push_back(OnixRelatedProduct { isbn, std::string(*relation) });
            }
        }

        for (const TiXmlElement* supply = elements.First(root, kProductSupply); supply;
             supply = elements.Following(supply, kProductSupply)) {
            OnixTerritory market;
            // Stops at the first Market that gives a territory. It is declared per ProductSupply,
            // so one supply's market never reaches the prices of another.
            for (const TiXmlElement* each = elements.First(supply, kMarket); each && !market.IsGiven();
                 each = elements.Following(each, kMarket))
                market = ReadTerritory(elements, elements.First(each, kTerritory));
            for (const TiXmlElement* detail = elements.First(supply, kSupplyDetail); detail;
                 detail = elements.Following(detail, kSupplyDetail)) {
                OnixSupply onixSupply;
                onixSupply.availability = elements.Text(detail, kProductAvailability);
                for (const TiXmlElement* supplier = elements.First(detail, kSupplier);
                     supplier && onixSupply.link.empty(); supplier = elements.Following(supplier, kSupplier))
                    onixSupply.link = WorkPage(elements, supplier);
                for (const TiXmlElement* price = elements.First(detail, kPrice); price;
                     price = elements.Following(price, kPrice)) {
                    OnixPrice onixPrice;
                    onixPrice.type = elements.Text(price, kPriceType);
                    onixPrice.amount = elements.Text(price, kPriceAmount);
                    onixPrice.currency = elements.Text(price, kCurrencyCode);
                    // The price's own currency comes first. It can still be empty after this, when
                    // the header gave none either; the price list reports that, and only for a
                    // price it would use.
                    if (onixPrice.currency.empty())
                        onixPrice.currency = m_strDefaultCurrency;
                    onixPrice.territory = ReadTerritory(elements, elements.First(price, kTerritory));
                    // The market stands in only when the price gives no territory at all; the two
                    // are never combined.
                    if (!onixPrice.territory.IsGiven())
                        onixPrice.territory = market;
                    onixSupply.prices.push_back(std::move(onixPrice));
                }
                product.supplies.push_back(std::move(onixSupply));
            }
        }
        // Faults of single texts are gathered while reading and looked at here, before the product
        // is handed out. This has to stay after the last call of Text(), or a fault in a later
        // element would go unnoticed.
        if (!elements.BadField().empty())
            return Refuse(
                product.line, product.Where() + ", " + elements.BadField() + ": " + elements.BadWhat());
        return true;
    }
}

namespace {

// Consumer prices, the best first: a fixed retail price binds the seller, and a price with tax is what
// the student pays.
int ConsumerPriceRank(std::string_view type)
{
    if (type == "04")
        return 0;
    if (type == "02")
        return 1;
    if (type == "03")
        return 2;
    if (type == "01")
        return 3;
    // Negative means that the price is not one for consumers, and the caller passes over it. Among
    // the others a lower rank wins.
    return -1;
}

// Available, in stock, to order, printed on demand.
bool IsAvailable(std::string_view availability)
{
    // A supply that says nothing about availability counts as available, so its prices are not
    // lost.
    return availability.empty() || availability == "20" || availability == "21" || availability == "22"
        || availability == "23";
}

// Turns each product into one entry: its offers, a reason why it has none, or a fault. A fault is
// itself an entry and ends the list, so the caller sees it once and then gets false.
class COnixPriceList : public CFeedEntries
{
public:
    COnixPriceList(std::istream& in, OnixPriceListOptions options)
        : m_reader(in)
        , m_options(std::move(options))
    {
    }

    bool Next(FeedEntry& entry) override
    {
        if (m_bDone)
            return false;
        OnixProduct product;
        // Cleared for each product, so that offers or a fault text of the previous call cannot
        // carry over.
        entry = FeedEntry {};
        if (!m_reader.Next(product)) {
            m_bDone = true;
            // The reader returns false both at the end and on a fault; only the fault text tells
            // them apart. A fault is passed on as an entry with true, and the next call ends the
            // list through m_bDone.
            if (m_reader.Fault().empty())
                return false;
            entry = FaultEntry(m_reader.FaultLine(), m_reader.Fault());
            return true;
        }
        entry.line = product.line;
        // Returns true because the fault is delivered as an entry; setting m_bDone makes it the
        // last one.
        const auto fault = [&](const std::string& what) {
            m_bDone = true;
            entry.kind = FeedEntryKind::Fault;
            entry.fault = product.Where() + ", " + what;
            return true;
        };
        // Tested before the ISBN, so that such a record counts as not available even when it
        // carries no ISBN.
        if (product.notification == "05") {
            entry.kind = FeedEntryKind::NotAvailable;
            return true;
        }
        if (product.isbn.empty()) {
            entry.kind = FeedEntryKind::NotABook;
            return true;
        }

        struct Chosen
        {
            int rank;
            std::string price;
        };
        std::vector<std::pair<std::string, Chosen>> chosen; // by currency and territory, in order met
        std::string supplierLink;
        for (const OnixSupply& supply : product.supplies) {
            if (!IsAvailable(supply.availability))
                continue;
            // The first available supply with a link provides it, whether or not any of its prices
            // is used in the end.
            if (supplierLink.empty())
                supplierLink = supply.link;
            for (const OnixPrice& price : supply.prices) {
                // The filters come before the checks that can fault, so a price of another type or
                // for another country cannot stop the list with a mistake in its currency or
                // amount.
                const int rank = ConsumerPriceRank(price.type);
                if (rank < 0 || price.amount.empty())
                    continue;
                if (!m_options.country.empty() && !price.territory.Includes(m_options.country))
                    continue;
                // Must come before the comparison with the wanted currency, which would silently
                // drop a price without a currency instead of reporting it.
                if (price.currency.empty())
                    return fault("CurrencyCode: missing, and the header gives no DefaultCurrencyCode");
                if (!m_options.currency.empty() && price.currency != m_options.currency)
                    continue;
                const std::optional<Price> amount = ParsePrice(price.amount);
                // The currency belongs in CurrencyCode, so an amount in which ParsePrice() finds
                // one as well is refused, not compared with it.
                if (!amount || !amount->currency.empty())
                    return fault("PriceAmount: " + Quoted(price.amount) + " is not an amount (12.34)");
                if (amount->cents <= 0)
                    return fault("PriceAmount: " + Quoted(price.amount) + " is not above zero");
                // The form is tested first, so that a malformed code gets its own message and only
                // a well-formed but unknown one reaches the message about ISO 4217.
                if (!IsCurrencyCodeForm(price.currency))
                    return fault("CurrencyCode: " + Quoted(price.currency) + " is not a currency code (USD)");
                const std::optional<std::string> shown = ShownPrice(Price { price.currency, amount->cents });
                if (!shown)
                    return fault("CurrencyCode: " + Quoted(price.currency)
                        + " is not a currency of ISO 4217 (USD, EUR, GBP, ...)");
                // Prices compete only within the same currency and territory, as in "USD|US CA" or
                // "EUR|WORLD except CH"; each different key leads to an offer of its own.
                const std::string key = price.currency + "|" + price.territory.Text();
                const auto found = std::find_if(
                    chosen.begin(), chosen.end(), [&](const auto& each) { return each.first == key; });
                // A price replaces the one held only when its rank is strictly lower: type "02"
                // (rank 1) gives way to a later "04" (rank 0), while of two prices of equal rank
                // the first stays.
                if (found == chosen.end())
                    chosen.emplace_back(key, Chosen { rank, *shown });
                else if (rank < found->second.rank)
                    found->second = Chosen { rank, *shown };
            }
        }
        // Products without a usable price leave here, before the link is looked at, so a record
        // that offers nothing is not faulted for lacking a page.
        if (chosen.empty()) {
            entry.kind = FeedEntryKind::NotAvailable;
            return true;
        }

        std::string link;
        // A template given in the options replaces the record's own links altogether.
        if (!m_options.linkTemplate.empty()) {
            link = m_options.linkTemplate;
            // Replaces every "{isbn}", which is six characters long. Searching on from `at` ends
            // the loop, since the digits put in cannot form another placeholder.
            for (std::size_t at = link.find("{isbn}"); at != std::string::npos; at = link.find("{isbn}", at))
                link.replace(at, 6, product.isbn);
        } else {
            // The publisher's page comes before the supplier's.
            link = !product.link.empty() ? product.link : supplierLink;
        }
        if (link.empty())
            return fault("WebsiteLink: the record gives no page of the work to buy it at (WebsiteRole 02); "
                         "give one for every product with --link");
        // Applies to links made from the template as well as to those in the record.
        if (link.size() > kMaxLinkBytes || !IsWebAddress(link))
            return fault("WebsiteLink: " + Quoted(link) + " is not an http or https address");

        entry.kind = FeedEntryKind::Offers;
        // All offers of a product share its ISBN and link and differ in price. The link is copied
        // for each of them, while the price can be moved because `chosen` is not used again.
        for (auto& [key, each] : chosen)
            entry.offers.push_back(FeedOffer { product.isbn, "New", std::move(each.price), link });
        return true;
    }

private:
    COnixReader m_reader;
    OnixPriceListOptions m_options;
    bool m_bDone = false;
};

} // namespace

// Always returns a list; the root and release are not judged here. A message that is not ONIX 3
// shows itself as a fault entry from the first call of Next().
std::unique_ptr<CFeedEntries> ReadOnixPriceList(std::istream& in, OnixPriceListOptions options)
{
    return std::make_unique<COnixPriceList>(in, std::move(options));
}

} // namespace folioquest
