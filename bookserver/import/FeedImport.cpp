// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bookserver/import/FeedImport.h"

#include "bookserver/catalogue/Catalogue.h"
#include "bookserver/catalogue/Isbn.h"
#include "bookserver/feeds/FeedEntries.h"
#include "bookserver/feeds/FeedFetch.h"
#include "bookserver/feeds/FeedText.h"
#include "bookserver/feeds/MerchantFeed.h"
#include "bookserver/import/CatalogueSources.h"
#include "bookserver/offers/OfferStores.h"
#include "bookserver/offers/PostgresOfferStore.h"
#include "bookserver/program/CommandWords.h"
#include "service/PriceText.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <exception>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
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
            case FeedEntryKind::Offers:
                break;
            }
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

    std::uint64_t Skipped() const { return m_nSkipped; }
    std::uint64_t NotBooks() const { return m_nNotBooks; }
    std::uint64_t NotAvailable() const { return m_nNotAvailable; }
    // The first bad entry's line and what is wrong with it; 0 when every entry was good.
    std::uint64_t BadLine() const { return m_nBadLine; }
    const std::string& Fault() const { return m_strFault; }

private:
    std::ifstream m_in;
    CCatalogue& m_catalogue;
    std::unique_ptr<CFeedEntries> m_pEntries;
    std::uint64_t m_nSkipped = 0;
    std::uint64_t m_nNotBooks = 0;
    std::uint64_t m_nNotAvailable = 0;
    std::uint64_t m_nBadLine = 0;
    std::string m_strFault;
};

} // namespace

FeedImportResult ImportFeed(const std::filesystem::path& feedPath, std::string_view storeName,
    CCatalogue& catalogue, COfferSource& offers, const FeedImportOptions& options)
{
    FeedImportResult result;
    const std::string name = options.feedName.empty() ? feedPath.string() : options.feedName;
    CFeedReader reader(feedPath, catalogue, options);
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
    if (imported == 0 && !options.bAllowEmptying) {
        const std::uint64_t before
            = offers.FeedOfferCount(storeName).value_or(catalogue.ShippedOfferCount(storeName));
        if (before > 0) {
            result.error = name + ": the feed gives no offer for a book of the catalogue ("
                + Counted(reader.Skipped(), "entry", "entries") + " for ISBNs not in the catalogue, "
                + std::to_string(reader.NotBooks()) + " not books, " + std::to_string(reader.NotAvailable())
                + " not available), and " + std::string(storeName) + " has "
                + Counted(before, "offer", "offers")
                + " now; a feed that takes a store from some offers to none is imported only with --force";
            return result;
        }
    }
    writer->Commit();
    result.imported = imported;
    result.skipped = reader.Skipped();
    result.notBooks = reader.NotBooks();
    result.notAvailable = reader.NotAvailable();
    return result;
}

std::string ImportOffersUsage()
{
    return "Usage: folioquest-bookserver import-offers [--catalogue PATH] [--offers URL] --store NAME\n"
           "           [--format tsv|merchant|onix] [--country CC] [--link TEMPLATE] [--force]\n"
           "           [--max-feed-bytes N] FEED\n"
           "\n"
           "Replaces the offers of store NAME with those of FEED, its complete current price list: a file,\n"
           "or an http or https address that is fetched first (when FEED is not given, FOLIOQUEST_FEED\n"
           "names it). A fetched feed that has not changed since its last import (its server says so) is\n"
           "not imported again; --force imports it anyway. A feed that gives no offer at all is refused\n"
           "while the store has offers (a feed cut short or of another format looks just like that);\n"
           "--force imports it too, leaving the store without offers. Fetched feeds larger than\n"
           "--max-feed-bytes "
           "(4 GB) are refused, and so are files when it is given.\n"
           "\n"
           "--format tsv (the default): UTF-8 text separated by tabs, with the header line\n"
           "\"isbn<TAB>note<TAB>price<TAB>link\" and one offer per line: an ISBN-13 or ISBN-10 (hyphens\n"
           "allowed), a note (\"New\", \"Used\"), a price (12.34 or $12.34) and the offer's http or https\n"
           "address.\n"
           "--format merchant: a Merchant Center product feed as stores publish it for shopping search\n"
           "engines, tab-separated or RSS 2.0 / Atom XML: gtin (or an ISBN-13 id), price and sale_price\n"
           "(\"12.34 USD\"), sale_price_effective_date, condition, availability, link. Items that are not\n"
           "books, out of stock or preorders give no offer.\n"
           "--format onix: an ONIX for Books 3.0 price list (reference names or short tags): each available\n"
           "product's retail prices, one offer (\"New\") per currency and territory; --country CC takes "
           "only\n"
           "the prices for that country. Each offer links to the record's page of the work (WebsiteRole "
           "02),\n"
           "or to --link TEMPLATE, in which {isbn} stands for the ISBN-13.\n"
           "\n"
           "Entries for books that are not in the catalogue are skipped; any bad entry refuses the whole\n"
           "feed, naming its line, item and field, and nothing changes. NAME may be a shipped store's name "
           "or\n"
           "short name, whose shipped offers the feed replaces. A running server answers with the new "
           "offers\n"
           "from its next request.\n"
           "\n"
           "--catalogue PATH: the catalogue the offers are for (default catalogue.sqlite).\n"
           "Without --offers the offers are kept beside the catalogue in CATALOGUE.offers.sqlite. With\n"
           "--offers URL (a postgresql:// connection string to the primary, set up by offers-init) they go\n"
           "to that database, which every server started with the same --offers answers from. Keep the\n"
           "password out of URL: libpq reads it from PGPASSFILE or ~/.pgpass, or from PGPASSWORD.\n";
}

namespace {

std::string ImportedLine(const FeedImportResult& result, const std::string& storeName, FeedFormat format)
{
    std::string line
        = "Imported " + Counted(result.imported, "offer", "offers") + " for " + storeName + "; skipped ";
    switch (format) {
    case FeedFormat::Own:
        return line + Counted(result.skipped, "line", "lines") + " for ISBNs not in the catalogue.\n";
    case FeedFormat::Merchant:
        return line + Counted(result.notBooks, "item that is not a book", "items that are not books") + ", "
            + std::to_string(result.notAvailable) + " not in stock and " + std::to_string(result.skipped)
            + " for ISBNs not in the catalogue.\n";
    case FeedFormat::Onix:
        return line + Counted(result.notBooks, "product", "products") + " without an ISBN-13, "
            + std::to_string(result.notAvailable) + " not available and " + std::to_string(result.skipped)
            + " for ISBNs not in the catalogue.\n";
    }
    return line;
}

} // namespace

int RunImportOffers(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    std::string cataloguePath = "catalogue.sqlite";
    std::string store;
    std::string feed;
    std::string offersDatabase;
    std::string format = "tsv";
    std::string country;
    std::string linkTemplate;
    std::string maxBytes;
    bool force = false;
    const auto usage = [&err](const std::string& what) {
        err << "folioquest-bookserver: " << what << "\n\n" << ImportOffersUsage();
        return 2;
    };
    for (CCommandWords words(arguments); words.Next();) {
        const std::string& option = words.Name();
        if (option == "--help" || option == "-h") {
            out << ImportOffersUsage();
            return 0;
        }
        std::string* value = option == "--catalogue" ? &cataloguePath
            : option == "--store"                    ? &store
            : option == "--offers"                   ? &offersDatabase
            : option == "--format"                   ? &format
            : option == "--country"                  ? &country
            : option == "--link"                     ? &linkTemplate
            : option == "--max-feed-bytes"           ? &maxBytes
                                                     : nullptr;
        if (value) {
            const std::optional<std::string> given = words.TakeValue();
            if (!given)
                return usage(option + " needs a value");
            *value = *given;
        } else if (option == "--force") {
            force = true;
        } else if (option.starts_with("-") && option != "-") {
            return usage("unknown option " + RedactedConnectionString(option));
        } else if (feed.empty()) {
            feed = option;
        } else {
            return usage("one feed at a time");
        }
    }
    if (feed.empty())
        if (const char* named = std::getenv("FOLIOQUEST_FEED"); named && *named)
            feed = named;
    if (store.empty() || feed.empty() || cataloguePath.empty())
        return usage("import-offers needs --store NAME and a feed");
    if (store.size() > kMaxStoreBytes || !IsValidUtf8(store) || HasControlCharacter(store)) {
        err << "folioquest-bookserver: the store name must be UTF-8 text of at most " << kMaxStoreBytes
            << " bytes without control characters\n";
        return 2;
    }
    FeedImportOptions options;
    if (format == "tsv")
        options.format = FeedFormat::Own;
    else if (format == "merchant")
        options.format = FeedFormat::Merchant;
    else if (format == "onix")
        options.format = FeedFormat::Onix;
    else
        return usage("--format is tsv, merchant or onix, not " + Quoted(format));
    if (options.format != FeedFormat::Onix && (!country.empty() || !linkTemplate.empty()))
        return usage("--country and --link are for --format onix");
    if (!country.empty() && (country.size() != 2 || !std::all_of(country.begin(), country.end(), [](char c) {
            return c >= 'A' && c <= 'Z';
        })))
        return usage("--country is a two-letter ISO 3166-1 code such as US, not " + Quoted(country));
    if (!linkTemplate.empty()) {
        std::string sample = linkTemplate;
        for (std::size_t at = sample.find("{isbn}"); at != std::string::npos; at = sample.find("{isbn}", at))
            sample.replace(at, 6, "9780000000002");
        if (sample.size() > kMaxLinkBytes || !IsWebAddress(sample))
            return usage("--link must be an http or https address, with {isbn} for the ISBN-13");
    }
    options.onix = OnixPriceListOptions { country, linkTemplate };
    options.bAllowEmptying = force;
    FeedFetchLimits limits;
    if (!maxBytes.empty()) {
        if (maxBytes.size() > 18
            || !std::all_of(maxBytes.begin(), maxBytes.end(), [](char c) { return c >= '0' && c <= '9'; })
            || std::stoull(maxBytes) == 0)
            return usage("--max-feed-bytes is a number of bytes, not " + Quoted(maxBytes));
        limits.maxBytes = std::stoull(maxBytes);
    }

    try {
        CCatalogue catalogue(cataloguePath);
        // A shipped store may be named by its name or its short name; the feed then replaces its offers.
        const std::string storeName = catalogue.StoreName(store).value_or(store);
        const std::unique_ptr<COfferSource> offers = OpenOfferStore(cataloguePath, offersDatabase, "", 1);

        std::filesystem::path feedFile = feed;
        std::optional<CFeedFetch> fetch;
        if (IsFeedAddress(feed)) {
            options.feedName = RedactedAddress(feed);
            // An unchanged feed counts as unchanged only for the same store, offers and catalogue.
            const CatalogueStamp stamp = ReadCatalogueStamp(cataloguePath);
            const std::string identity = storeName + '\n' + offersDatabase + '\n'
                + std::filesystem::absolute(cataloguePath).string() + '\n' + stamp.kind + '\n' + stamp.version
                + '\n' + format + '\n' + country + '\n' + linkTemplate;
            fetch.emplace(FeedStateDirectoryFor(cataloguePath), feed, identity);
            switch (fetch->Fetch(limits, force)) {
            case CFeedFetch::Outcome::Unchanged:
                out << "The feed at " << options.feedName
                    << " has not changed since its last import; nothing changed.\n";
                return 0;
            case CFeedFetch::Outcome::Failed:
                err << "folioquest-bookserver: " << options.feedName << ": " << fetch->Error()
                    << "\nNothing changed.\n";
                return 1;
            case CFeedFetch::Outcome::Fetched:
                break;
            }
            feedFile = fetch->File();
        } else if (!maxBytes.empty()) {
            std::error_code ec;
            const auto size = std::filesystem::file_size(feedFile, ec);
            if (!ec && size > limits.maxBytes) {
                err << "folioquest-bookserver: " << feed << ": the feed is larger than " << limits.maxBytes
                    << " bytes\nThe feed was refused; nothing changed.\n";
                return 1;
            }
        }

        const FeedImportResult result = ImportFeed(feedFile, storeName, catalogue, *offers, options);
        if (!result.error.empty()) {
            err << "folioquest-bookserver: " << result.error << "\nThe feed was refused; nothing changed.\n";
            return 1;
        }
        out << ImportedLine(result, storeName, options.format);
        if (fetch && !fetch->RememberImported())
            err << "folioquest-bookserver: cannot keep what the feed's server said of this version; the next "
                   "run imports it again\n";
        return 0;
    } catch (const std::exception& error) {
        err << "folioquest-bookserver: " << error.what() << "\nNothing changed.\n";
        return 1;
    }
}

} // namespace folioquest
