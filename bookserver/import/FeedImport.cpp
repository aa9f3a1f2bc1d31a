// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bookserver/import/FeedImport.h"

#include "bookserver/catalogue/Catalogue.h"
#include "bookserver/feeds/FeedEntries.h"
#include "bookserver/feeds/FeedText.h"
#include "bookserver/feeds/MerchantFeed.h"
#include "service/Isbn.h"
#include "service/PriceText.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

namespace folioquest {

namespace {

// "12.34" or "$12.34": whole dollars with at most two decimals.
std::optional<std::string> FeedPrice(std::string_view text)
{
    std::string_view amount = text.starts_with('$') ? text.substr(1) : text;
    if (amount.empty() || amount.front() < '0' || amount.front() > '9')
        return std::nullopt;
    for (char c : amount)
        if ((c < '0' || c > '9') && c != '.')
            return std::nullopt;
    const std::optional<Price> price = ParsePrice(amount);
    if (!price)
        return std::nullopt;
    return FormatPrice(Price { "$", price->cents });
}

std::vector<std::string_view> SplitTabs(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(
            line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos)
            return fields;
        start = tab + 1;
    }
}

} // namespace

std::variant<FeedOffer, std::string> ParseFeedLine(std::string_view line)
{
    if (!IsValidUtf8(line))
        return std::string("the line is not UTF-8 text");
    const std::vector<std::string_view> fields = SplitTabs(line);
    if (fields.size() != 4)
        return "4 tab-separated columns expected (isbn, note, price, link), found "
            + std::to_string(fields.size());
    FeedOffer offer;
    const std::optional<std::string> isbn = NormaliseIsbn(fields[0]);
    if (!isbn)
        return Quoted(fields[0]) + " is not an ISBN-13 or ISBN-10";
    offer.isbn = *isbn;
    if (HasControlCharacter(fields[1]))
        return std::string("the note holds a control character");
    if (fields[1].size() > kMaxNoteBytes)
        return "the note is longer than " + std::to_string(kMaxNoteBytes) + " bytes";
    offer.note = fields[1];
    const std::optional<std::string> price = FeedPrice(fields[2]);
    if (!price)
        return Quoted(fields[2]) + " is not a price (12.34 or $12.34)";
    if (*price == "$0.00")
        return Quoted(fields[2]) + " is not above zero";
    offer.price = *price;
    if (fields[3].size() > kMaxLinkBytes || !IsWebAddress(fields[3]))
        return Quoted(fields[3]) + " is not an http or https address";
    offer.link = fields[3];
    return offer;
}

namespace {

std::string Counted(std::uint64_t count, std::string_view one, std::string_view many)
{
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

constexpr std::size_t kBatchOffers = 2048;
constexpr std::size_t kBatchesAhead = 4;

// Batches of checked offers, handed from the thread that reads the feed to the one that writes them,
// at most a few batches ahead so a large feed is never held in memory whole.
class COfferHandOver
{
public:
    // The reader's side; false once the writer has stopped taking batches.
    bool Put(std::vector<FeedOffer> batch)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_batches.size() < kBatchesAhead || m_bAbandoned; });
        if (m_bAbandoned)
            return false;
        m_batches.push_back(std::move(batch));
        m_changed.notify_all();
        return true;
    }
    void Finish()
    {
        std::lock_guard lock(m_mutex);
        m_bFinished = true;
        m_changed.notify_all();
    }

    // The writer's side: the next batch, or nothing once the reader has finished and all are taken.
    std::optional<std::vector<FeedOffer>> Take()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_batches.empty() || m_bFinished; });
        if (m_batches.empty())
            return std::nullopt;
        std::vector<FeedOffer> batch = std::move(m_batches.front());
        m_batches.pop_front();
        m_changed.notify_all();
        return batch;
    }
    void Abandon()
    {
        std::lock_guard lock(m_mutex);
        m_bAbandoned = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::vector<FeedOffer>> m_batches;
    bool m_bFinished = false;
    bool m_bAbandoned = false;
};

// A feed of our own: the header line, then one offer per line.
class COwnFeed : public CFeedEntries
{
public:
    explicit COwnFeed(std::istream& in)
        : m_in(in)
    {
    }

    bool Next(FeedEntry& entry) override
    {
        if (m_bDone)
            return false;
        if (!m_bHeaderRead) {
            m_bHeaderRead = true;
            if (!ReadLine())
                return Stop(entry, 1,
                    m_read == LineRead::TooLong ? "the header is " + TooLongLine()
                                                : std::string("the feed is empty; its first line must be the "
                                                              "header \"isbn<TAB>note<TAB>price<TAB>link\""));
            if (m_line.starts_with("\xEF\xBB\xBF"))
                m_line.erase(0, 3);
            if (m_line != kFeedHeader)
                return Stop(
                    entry, 1, "the first line must be the header \"isbn<TAB>note<TAB>price<TAB>link\"");
        }
        if (!ReadLine()) {
            m_bDone = true;
            if (m_read == LineRead::TooLong)
                return Stop(entry, m_nLine, TooLongLine());
            return m_in.bad() ? Stop(entry, m_nLine + 1, "the feed cannot be read to its end") : false;
        }
        // A file that ends with an empty line (or several) is complete, not malformed.
        if (m_line.empty()) {
            const std::uint64_t emptyLine = m_nLine;
            while (ReadLine())
                if (!m_line.empty())
                    return Stop(entry, emptyLine, "an empty line; every line is an offer");
            if (m_read == LineRead::TooLong)
                return Stop(entry, emptyLine, "an empty line; every line is an offer");
            m_bDone = true;
            return false;
        }
        std::variant<FeedOffer, std::string> parsed = ParseFeedLine(m_line);
        if (std::string* what = std::get_if<std::string>(&parsed))
            return Stop(entry, m_nLine, std::move(*what));
        // The entry's vector is used again line after line.
        entry.kind = FeedEntryKind::Offers;
        entry.line = m_nLine;
        entry.offers.clear();
        entry.offers.push_back(std::move(std::get<FeedOffer>(parsed)));
        return true;
    }

private:
    bool ReadLine()
    {
        m_read = ReadFeedLine(m_in, m_line, m_nLine);
        return m_read == LineRead::Line;
    }
    bool Stop(FeedEntry& entry, std::uint64_t line, std::string what)
    {
        m_bDone = true;
        entry = FaultEntry(line, std::move(what));
        return true;
    }

    std::istream& m_in;
    std::string m_line;
    LineRead m_read = LineRead::Line;
    std::uint64_t m_nLine = 0;
    bool m_bHeaderRead = false;
    bool m_bDone = false;
};

// Reads a feed entry by entry; the offers for books in the catalogue go to the hand-over, the other
// entries are counted.
class CFeedReader
{
public:
    CFeedReader(
        const std::filesystem::path& feedPath, CCatalogue& catalogue, const FeedImportOptions& options)
        : m_in(feedPath, std::ios::binary)
        , m_catalogue(catalogue)
    {
        if (!m_in)
            return;
        switch (options.format) {
        case FeedFormat::Own:
            m_pEntries = std::make_unique<COwnFeed>(m_in);
            break;
        case FeedFormat::Merchant:
            m_pEntries = ReadMerchantFeed(m_in, options.now);
            break;
        case FeedFormat::Onix:
            m_pEntries = ReadOnixPriceList(m_in, options.onix);
            break;
        }
    }

    bool IsOpen() const { return m_pEntries != nullptr; }

    // Stops at the first bad entry (its line and what is wrong are kept) or when the writer stops taking
    // offers.
    void ReadOffers(COfferHandOver& handOver)
    {
        // A feed lists up to every book of the catalogue: reading all its ISBNs once, in index order,
        // costs far less than a lookup for each entry of a long feed.
        const std::vector<std::uint64_t> catalogued = m_catalogue.IsbnNumbers();
        std::vector<FeedOffer> batch;
        batch.reserve(kBatchOffers);
        FeedEntry entry;
        while (m_pEntries->Next(entry)) {
            switch (entry.kind) {
            case FeedEntryKind::Fault:
                m_nBadLine = std::max<std::uint64_t>(entry.line, 1);
                m_strFault = std::move(entry.fault);
                return;
            case FeedEntryKind::NotABook:
                ++m_nNotBooks;
                continue;
            case FeedEntryKind::NotAvailable:
                ++m_nNotAvailable;
                continue;
            case FeedEntryKind::WrongIsbn:
                m_arrWrongIsbns.push_back(std::move(entry.fault));
                continue;
            case FeedEntryKind::Offers:
                break;
            }
            for (const FeedOffer& offer : entry.offers)
                CountCurrency(offer.price);
            // A store's terms hold for all its items, those the catalogue lacks too.
            if (!entry.shipping.empty())
                CountTerms(entry.shipping, entry.freeOver);
            // Every offer of an entry is for the same book.
            if (entry.offers.empty()
                || !std::binary_search(
                    catalogued.begin(), catalogued.end(), *IsbnNumber(entry.offers.front().isbn))) {
                ++m_nSkipped;
                continue;
            }
            for (FeedOffer& offer : entry.offers) {
                batch.push_back(std::move(offer));
                if (batch.size() == kBatchOffers) {
                    if (!handOver.Put(std::move(batch)))
                        return;
                    batch.clear();
                    batch.reserve(kBatchOffers);
                }
            }
        }
        if (!batch.empty())
            handOver.Put(std::move(batch));
    }

    // The most common shipping and free threshold among the items, the first seen when several are as
    // common; nothing when no item gives shipping.
    std::optional<std::pair<std::string, std::string>> CommonTerms() const
    {
        const TermsCount* best = nullptr;
        for (const TermsCount& counted : m_arrTerms)
            if (!best || counted.items > best->items)
                best = &counted;
        if (!best)
            return std::nullopt;
        return std::pair { best->shipping, best->freeOver };
    }
    std::uint64_t ItemsWithShipping() const { return m_nItemsWithShipping; }
    std::uint64_t ItemsWith(const std::pair<std::string, std::string>& terms) const
    {
        for (const TermsCount& counted : m_arrTerms)
            if (counted.shipping == terms.first && counted.freeOver == terms.second)
                return counted.items;
        return 0;
    }

    std::uint64_t Skipped() const { return m_nSkipped; }
    std::uint64_t NotBooks() const { return m_nNotBooks; }
    std::uint64_t NotAvailable() const { return m_nNotAvailable; }
    std::size_t WrongIsbnCount() const { return m_arrWrongIsbns.size(); }
    std::vector<std::string> TakeWrongIsbns() { return std::move(m_arrWrongIsbns); }
    // The ISO 4217 codes of every offer the feed gave, in alphabetical order.
    const std::set<std::string>& Currencies() const { return m_currencies; }
    // The first bad entry's line and what is wrong with it; 0 when every entry was good.
    std::uint64_t BadLine() const { return m_nBadLine; }
    const std::string& Fault() const { return m_strFault; }

private:
    struct TermsCount
    {
        std::string shipping;
        std::string freeOver;
        std::uint64_t items = 0;
    };

    void CountTerms(const std::string& shipping, const std::string& freeOver)
    {
        ++m_nItemsWithShipping;
        // A store has few distinct terms; a feed that gives each item others is kept to a bounded list.
        for (TermsCount& counted : m_arrTerms)
            if (counted.shipping == shipping && counted.freeOver == freeOver) {
                ++counted.items;
                return;
            }
        if (m_arrTerms.size() < kMaxDistinctTerms)
            m_arrTerms.push_back(TermsCount { shipping, freeOver, 1 });
    }

    void CountCurrency(const std::string& price)
    {
        // The service writes few currencies; a feed of every one is still a short set.
        if (const std::optional<Price> parsed = ParsePrice(price))
            m_currencies.insert(CurrencyCode(*parsed));
    }

    static constexpr std::size_t kMaxDistinctTerms = 64;

    std::ifstream m_in;
    CCatalogue& m_catalogue;
    std::vector<TermsCount> m_arrTerms;
    std::uint64_t m_nItemsWithShipping = 0;
    std::unique_ptr<CFeedEntries> m_pEntries;
    std::uint64_t m_nSkipped = 0;
    std::uint64_t m_nNotBooks = 0;
    std::uint64_t m_nNotAvailable = 0;
    std::vector<std::string> m_arrWrongIsbns;
    std::set<std::string> m_currencies;
    std::uint64_t m_nBadLine = 0;
    std::string m_strFault;
};

} // namespace

FeedImportResult ImportFeed(const std::filesystem::path& feedPath, std::string_view storeName,
    CCatalogue& catalogue, COfferSource& offers, const FeedImportOptions& options)
{
    FeedImportResult result;
    const std::string name = options.feedName.empty() ? feedPath.string() : options.feedName;
    // A price list for many countries lists each book in many currencies. Without a country asked for,
    // the store keeps the currency its offers are in (its feed's, else its shipped offers'); a store
    // without offers has none, and a list in several currencies is refused.
    FeedImportOptions read = options;
    const bool bOneCurrency = options.format == FeedFormat::Onix && options.onix.country.empty();
    if (bOneCurrency) {
        const FeedPriceSample feed = offers.FeedPrice(storeName);
        const std::optional<std::string> sample
            = feed.hasFeed ? feed.firstPrice : catalogue.FirstShippedPrice(storeName);
        if (const std::optional<Price> price = sample ? ParsePrice(*sample) : std::nullopt)
            read.onix.currency = CurrencyCode(*price);
    }
    CFeedReader reader(feedPath, catalogue, read);
    if (!reader.IsOpen()) {
        result.error = "cannot read " + name;
        return result;
    }

    // The entries are read, checked and looked up in the catalogue on a thread of their own while this
    // one writes the offers before them. The writer keeps them invisible until the whole feed is good,
    // and a refused feed is dropped without a trace.
    std::unique_ptr<COfferFeedWriter> writer = offers.BeginFeed(storeName);
    COfferHandOver handOver;
    std::exception_ptr readFailure;
    std::thread reading([&] {
        try {
            reader.ReadOffers(handOver);
        } catch (...) {
            readFailure = std::current_exception();
        }
        handOver.Finish();
    });
    std::uint64_t imported = 0;
    try {
        while (std::optional<std::vector<FeedOffer>> batch = handOver.Take()) {
            for (const FeedOffer& offer : *batch)
                writer->Add(offer);
            imported += batch->size();
        }
    } catch (...) {
        handOver.Abandon();
        reading.join();
        throw;
    }
    reading.join();
    if (readFailure)
        std::rethrow_exception(readFailure);
    if (reader.BadLine() != 0) {
        result.error = name + ":" + std::to_string(reader.BadLine()) + ": " + reader.Fault();
        return result;
    }
    if (bOneCurrency && read.onix.currency.empty() && reader.Currencies().size() > 1) {
        std::string currencies;
        std::size_t nAt = 0;
        for (const std::string& currency : reader.Currencies())
            currencies += (nAt++ == 0 ? "" : nAt == reader.Currencies().size() ? " and " : ", ") + currency;
        result.error = name + ": the feed holds prices in " + currencies + ", and " + std::string(storeName)
            + " has no offers yet to tell its currency by; choose the prices of one country with --country "
              "(US, GB, DE, ...)";
        return result;
    }
    if (imported == 0 && !options.bAllowEmptying) {
        const std::uint64_t before
            = offers.FeedOfferCount(storeName).value_or(catalogue.ShippedOfferCount(storeName));
        if (before > 0) {
            result.error = name + ": the feed gives no offer for a book of the catalogue ("
                + Counted(reader.Skipped(), "entry", "entries") + " for ISBNs not in the catalogue, "
                + std::to_string(reader.NotBooks()) + " not books, " + std::to_string(reader.NotAvailable())
                + " not available"
                + (reader.WrongIsbnCount() > 0
                        ? ", " + std::to_string(reader.WrongIsbnCount()) + " with a wrong ISBN"
                        : std::string())
                + "), and " + std::string(storeName) + " has " + Counted(before, "offer", "offers")
                + " now; a feed that takes a store from some offers to none is imported only with --force";
            return result;
        }
    }
    if (const auto common = reader.CommonTerms()) {
        // A feed's items give shipping as charged for each item alone; nothing there is for a second book.
        const std::optional<Price> shipping = ParsePrice(common->first);
        ShippingTerms terms { std::string(storeName), common->first,
            FormatPrice(Price { shipping ? shipping->currency : std::string(), 0 }), common->second };
        writer->SetTerms(terms);
        result.terms = std::move(terms);
        result.itemsWithShipping = reader.ItemsWithShipping();
        result.itemsWithOtherShipping = reader.ItemsWithShipping() - reader.ItemsWith(*common);
    }
    writer->Commit();
    result.imported = imported;
    result.skipped = reader.Skipped();
    result.notBooks = reader.NotBooks();
    result.notAvailable = reader.NotAvailable();
    result.wrongIsbns = reader.TakeWrongIsbns();
    return result;
}

} // namespace folioquest
