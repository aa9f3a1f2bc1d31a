/*
 * Replaces a store's offers with those of a tab-separated feed, all or nothing. RunImportOffers
 * reads the command line, opens the catalogue and the offer store, and calls ImportFeed. There a
 * CFeedReader runs on a second thread, checks lines with ParseFeedLine and passes batches through
 * COfferHandOver to the calling thread, which adds them to the writer. Commit comes only after the
 * reader has been joined and has reported no fault, so a bad last line still refuses everything
 * before it.
 */
#include "FeedImport.h"

#include "Catalogue.h"
#include "CommandWords.h"
#include "Isbn.h"
#include "OfferStores.h"
#include "PostgresOfferStore.h"
#include "service/PriceText.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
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

// The limits count bytes, not characters: a note of 100 two-byte letters already reaches 200.
constexpr std::size_t kMaxNoteBytes = 200;
constexpr std::size_t kMaxLinkBytes = 2000;
constexpr std::size_t kMaxStoreBytes = 100;
constexpr std::size_t kQuotedBytes = 60;

// The lead byte gives the sequence length and the first bits of the code point, and each
// continuation byte adds six more. E2 82 AC starts as 2, becomes 0x82 and ends as 0x20AC, the euro
// sign. Empty text is valid.
bool IsValidUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        std::uint32_t code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        // C0 and C1 could only begin overlong forms of ASCII, so two-byte leads start at C2 and
        // need no overlong test further down.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            code = c & 0x07;
        } else {
            return false;
        }
        // Has to come before the loop below, which would otherwise read past the end when a
        // sequence is cut short.
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF))
            || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

bool HasControlCharacter(std::string_view text)
{
    // The cast matters where char is signed: the bytes of a multi-byte UTF-8 character would be
    // negative there and count as control characters.
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return true;
    return false;
}

// A value as an error message quotes it: cut, with control characters shown as "?".
std::string Quoted(std::string_view text)
{
    std::string out = "\"";
    for (char c : text.substr(0, kQuotedBytes))
        out += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
    if (text.size() > kQuotedBytes)
        out += "...";
    return out + "\"";
}

// Only text is lowered, and only its ASCII letters, so prefix must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

// An http or https address with a host, in printable ASCII (what a browser is handed as it stands).
bool IsWebAddress(std::string_view link)
{
    std::string_view rest;
    if (StartsWithNoCase(link, "http://"))
        rest = link.substr(7);
    else if (StartsWithNoCase(link, "https://"))
        rest = link.substr(8);
    else
        return false;
    // Tests the whole link, not just the host. Spaces and non-ASCII characters are refused, so
    // they have to arrive already percent-encoded.
    for (char c : link)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7F)
            return false;
    const std::size_t hostEnd = rest.find_first_of("/?#");
    std::string_view host = rest.substr(0, hostEnd);
    // User information before the last @ is not a host. For "user@:80" only ":80" remains, which
    // is a port without a host and is refused below.
    if (const std::size_t at = host.rfind('@'); at != std::string_view::npos)
        host = host.substr(at + 1);
    return !host.empty() && host.front() != ':';
}

// "12.34" or "$12.34": whole dollars with at most two decimals.
std::optional<std::string> FeedPrice(std::string_view text)
{
    std::string_view amount = text.starts_with('$') ? text.substr(1) : text;
    // After one optional dollar sign a digit must follow, which refuses "$$5", ".50" and "-1".
    if (amount.empty() || amount.front() < '0' || amount.front() > '9')
        return std::nullopt;
    // Keeps other currency signs, spaces and grouping commas away from ParsePrice, so "1,234.50"
    // is refused here.
    for (char c : amount)
        if ((c < '0' || c > '9') && c != '.')
            return std::nullopt;
    const std::optional<Price> price = ParsePrice(amount);
    if (!price)
        return std::nullopt;
    // Writing the price out again from its cents gives "12.34" and "$12.34" the same stored text.
    return FormatPrice(Price { "$", price->cents });
}

// Gives one field more than there are tabs and keeps empty ones: two tabs in a row make an empty
// middle field, and an empty line makes one empty field. The fields are views into line and are
// valid only as long as its text is.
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

// Returns the offer, or the reason for refusing the line. Columns are checked from left to right
// and the first fault ends the check. The reason carries no line number, because ImportFeed puts
// that in front.
std::variant<FeedOffer, std::string> ParseFeedLine(std::string_view line)
{
    if (!IsValidUtf8(line))
        return std::string("the line is not UTF-8 text");
    const std::vector<std::string_view> fields = SplitTabs(line);
    // A stray tab inside a note makes a fifth column, so the line is refused instead of its price
    // and link being read from the wrong places.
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
    offer.price = *price;
    // The length is tested first, so an overlong link is refused without being scanned.
    if (fields[3].size() > kMaxLinkBytes || !IsWebAddress(fields[3]))
        return Quoted(fields[3]) + " is not an http or https address";
    offer.link = fields[3];
    return offer;
}

namespace {

// Together these bound memory: four batches waiting, one being filled and one being written come
// to at most 6 x 2048 = 12288 offers.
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
        // Sleeps while the queue is full. Abandon must also end this wait, or a reader blocked
        // here would never return once the writer has failed.
        m_changed.wait(lock, [this] { return m_batches.size() < kBatchesAhead || m_bAbandoned; });
        if (m_bAbandoned)
            return false;
        m_batches.push_back(std::move(batch));
        // Both sides wait on the same condition variable, and each checks its own condition again
        // on waking.
        m_changed.notify_all();
        return true;
    }
    void Finish()
    {
        std::lock_guard lock(m_mutex);
        // Leaves queued batches in place, so the writer still receives everything put in before
        // the end.
        m_bFinished = true;
        m_changed.notify_all();
    }

    // The writer's side: the next batch, or nothing once the reader has finished and all are taken.
    std::optional<std::vector<FeedOffer>> Take()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_batches.empty() || m_bFinished; });
        // The wait ended with no batch, so the reader must have finished. Testing the queue and
        // not the flag lets the remaining batches out first.
        if (m_batches.empty())
            return std::nullopt;
        std::vector<FeedOffer> batch = std::move(m_batches.front());
        m_batches.pop_front();
        // Taking a batch makes room, which a reader waiting in Put needs to hear about.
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
    // Guards the queue and both flags. The flags only ever go from false to true, so a hand-over
    // serves a single import.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::vector<FeedOffer>> m_batches;
    bool m_bFinished = false;
    bool m_bAbandoned = false;
};

// Reads a feed line by line and checks it; the offers for books in the catalogue go to the hand-over.
class CFeedReader
{
public:
    // Opens the feed in binary so that line endings arrive unchanged on every platform; ReadLine
    // deals with the carriage return. The catalogue is held by reference and must outlive the
    // reader.
    CFeedReader(const std::filesystem::path& feedPath, CCatalogue& catalogue)
        : m_in(feedPath, std::ios::binary)
        , m_catalogue(catalogue)
    {
    }

    // Meaningful only before the first read, since reaching the end of the file also turns the
    // stream state false.
    bool IsOpen() const { return static_cast<bool>(m_in); }

    // The header line; what is wrong with it, or nothing.
    std::optional<std::string> ReadHeader()
    {
        if (!ReadLine())
            return "the feed is empty; its first line must be the header "
                   "\"isbn<TAB>note<TAB>price<TAB>link\"";
        // Some editors put a UTF-8 byte order mark at the start of a file; left in place it would
        // make a correct header fail the comparison.
        if (m_line.starts_with("\xEF\xBB\xBF"))
            m_line.erase(0, 3);
        // The match is exact because ParseFeedLine finds its columns by position, not by name.
        if (m_line != kFeedHeader)
            return "the first line must be the header \"isbn<TAB>note<TAB>price<TAB>link\"";
        return std::nullopt;
    }

    // The offer lines after the header. Stops at the first bad line (its number and what is wrong are kept)
    // or when the writer stops taking them.
    void ReadOffers(COfferHandOver& handOver)
    {
        // A feed lists up to every book of the catalogue: reading all its ISBNs once, in index order,
        // costs far less than a lookup for each line of a long feed.
        const std::vector<std::uint64_t> catalogued = m_catalogue.IsbnNumbers();
        std::vector<FeedOffer> batch;
        batch.reserve(kBatchOffers);
        while (ReadLine()) {
            // A file that ends with an empty line (or several) is complete, not malformed.
            if (m_line.empty()) {
                const std::uint64_t emptyLine = m_nLine;
                while (ReadLine())
                    if (!m_line.empty()) {
                        Refuse(emptyLine, "an empty line; every line is an offer");
                        return;
                    }
                break;
            }
            std::variant<FeedOffer, std::string> parsed = ParseFeedLine(m_line);
            if (std::string* what = std::get_if<std::string>(&parsed)) {
                Refuse(m_nLine, std::move(*what));
                return;
            }
            FeedOffer& offer = std::get<FeedOffer>(parsed);
            // The binary search relies on IsbnNumbers returning ascending order, and the unchecked
            // dereference on ParseFeedLine having normalised the ISBN. The lookup follows the full
            // check, so a malformed line refuses the feed even when its book is not in the
            // catalogue.
            if (!std::binary_search(catalogued.begin(), catalogued.end(), *IsbnNumber(offer.isbn))) {
                ++m_nSkipped;
                continue;
            }
            batch.push_back(std::move(offer));
            if (batch.size() == kBatchOffers) {
                // False means the writer has given up, so reading on would serve nothing.
                if (!handOver.Put(std::move(batch)))
                    return;
                // A moved-from vector has unspecified contents, so it is cleared before reuse and
                // given its capacity again.
                batch.clear();
                batch.reserve(kBatchOffers);
            }
        }
        // ReadLine returns false for a read error as well as at the end of the file. Without this
        // test a feed cut off by a disk error would pass for a complete, shorter one.
        if (m_in.bad()) {
            m_bUnreadable = true;
            return;
        }
        // Sends the last, partly filled batch: 5000 offers go out as 2048, 2048 and 904. The
        // result does not matter here, as nothing follows.
        if (!batch.empty())
            handOver.Put(std::move(batch));
    }

    // The reading thread sets the values behind these accessors without a lock, so another thread
    // may ask for them only after joining it.
    std::uint64_t Skipped() const { return m_nSkipped; }
    bool IsUnreadable() const { return m_bUnreadable; }
    // The first bad line's number and what is wrong with it; 0 when every line was good.
    std::uint64_t BadLine() const { return m_nBadLine; }
    const std::string& Fault() const { return m_strFault; }

private:
    bool ReadLine()
    {
        // A last line without a newline still counts as a line, because getline fails only when it
        // extracts nothing.
        if (!std::getline(m_in, m_line))
            return false;
        ++m_nLine;
        // Accepts Windows line endings, whose carriage return would otherwise end up in the link
        // and get it refused.
        if (!m_line.empty() && m_line.back() == '\r')
            m_line.pop_back();
        return true;
    }
    void Refuse(std::uint64_t lineNumber, std::string what)
    {
        m_nBadLine = lineNumber;
        m_strFault = std::move(what);
    }

    std::ifstream m_in;
    CCatalogue& m_catalogue;
    std::string m_line;
    std::uint64_t m_nLine = 0;
    std::uint64_t m_nSkipped = 0;
    std::uint64_t m_nBadLine = 0;
    std::string m_strFault;
    bool m_bUnreadable = false;
};

} // namespace

// Faults in the feed come back in the result's error, while exceptions from the catalogue or the
// offer store pass through to the caller.
FeedImportResult ImportFeed(const std::filesystem::path& feedPath, std::string_view storeName,
    CCatalogue& catalogue, COfferSource& offers)
{
    FeedImportResult result;
    const std::string name = feedPath.string();
    // Builds messages of the form "feed.tsv:7: reason", with lines counted from 1 and the header
    // as the first.
    const auto fail = [&](std::uint64_t lineNumber, const std::string& what) {
        result.error = name + ":" + std::to_string(lineNumber) + ": " + what;
        return result;
    };
    CFeedReader reader(feedPath, catalogue);
    if (!reader.IsOpen()) {
        result.error = "cannot read " + name;
        return result;
    }
    // Checked before the writer and the thread exist, so a file of the wrong kind is refused
    // without touching the offers.
    if (const std::optional<std::string> what = reader.ReadHeader())
        return fail(1, *what);

    // The lines are read, checked and looked up in the catalogue on a thread of their own while this one
    // writes the offers before them. The writer keeps them invisible until the whole feed is good, and a
    // refused feed is dropped without a trace.
    std::unique_ptr<COfferFeedWriter> writer = offers.BeginFeed(storeName);
    COfferHandOver handOver;
    std::exception_ptr readFailure;
    std::thread reading([&] {
        // An exception that left the thread function would end the whole process, so it is stored
        // here and rethrown on the calling thread after the join.
        try {
            reader.ReadOffers(handOver);
        } catch (...) {
            readFailure = std::current_exception();
        }
        // Runs after a failure too; without it the loop below would wait in Take for ever.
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
        // Must come before the join, since the reader may be asleep in Put on a full queue and
        // would never end. The join itself cannot be left out: destroying a thread that is still
        // joinable terminates the program.
        handOver.Abandon();
        reading.join();
        throw;
    }
    // From here on readFailure and the reader's results can be read without a lock. Each exit
    // between this point and Commit leaves the offers uncommitted.
    reading.join();
    if (readFailure)
        std::rethrow_exception(readFailure);
    if (reader.BadLine() != 0)
        return fail(reader.BadLine(), reader.Fault());
    if (reader.IsUnreadable()) {
        result.error = "cannot read " + name;
        return result;
    }
    // Reached only when every line was read and accepted and every batch was added. The counts are
    // filled in afterwards, so they describe offers that are really in place.
    writer->Commit();
    result.imported = imported;
    result.skipped = reader.Skipped();
    return result;
}

std::string ImportOffersUsage()
{
    return "Usage: folioquest-bookserver import-offers --catalogue PATH [--offers URL] --store NAME "
           "FEED.tsv\n"
           "\n"
           "Replaces the offers of store NAME with those of FEED.tsv, its complete current price list.\n"
           "The feed is UTF-8 text separated by tabs, with the header line "
           "\"isbn<TAB>note<TAB>price<TAB>link\"\n"
           "and one offer per line: an ISBN-13 or ISBN-10 (hyphens allowed), a note (\"New\", \"Used\"), a\n"
           "price (12.34 or $12.34) and the offer's http or https address. Lines for books that are not in\n"
           "the catalogue are skipped; any bad line refuses the whole feed and nothing changes.\n"
           "NAME may be a shipped store's name or short name, whose shipped offers the feed replaces.\n"
           "A running server answers with the new offers from its next request.\n"
           "\n"
           "Without --offers the offers are kept beside the catalogue in CATALOGUE.offers.sqlite. With\n"
           "--offers URL (a postgresql:// connection string to the primary, set up by offers-init) they go\n"
           "to that database, which every server started with the same --offers answers from. Keep the\n"
           "password out of URL: libpq reads it from PGPASSFILE or ~/.pgpass, or from PGPASSWORD.\n";
}

// Returns the process exit code: 0 for an import or a help request, 1 when the feed is refused or
// an exception stops the import, 2 for a mistake on the command line. An option given twice keeps
// its last value.
int RunImportOffers(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    std::string cataloguePath = "catalogue.sqlite";
    std::string store;
    std::string feed;
    std::string offersDatabase;
    for (CCommandWords words(arguments); words.Next();) {
        const std::string& option = words.Name();
        if (option == "--help" || option == "-h") {
            out << ImportOffersUsage();
            return 0;
        }
        if (option == "--catalogue" || option == "--store" || option == "--offers") {
            const std::optional<std::string> value = words.TakeValue();
            if (!value) {
                err << "folioquest-bookserver: " << option << " needs a value\n\n" << ImportOffersUsage();
                return 2;
            }
            (option == "--catalogue" ? cataloguePath : option == "--store" ? store : offersDatabase) = *value;
        } else if (option.starts_with("-") && option != "-") {
            // A mistyped option may have a connection string attached, password included, so it
            // passes through RedactedConnectionString before being printed. A lone "-" does not
            // come here but is taken as the feed's name.
            err << "folioquest-bookserver: unknown option " << RedactedConnectionString(option) << "\n\n"
                << ImportOffersUsage();
            return 2;
        } else if (feed.empty()) {
            feed = option;
        } else {
            err << "folioquest-bookserver: one feed file at a time\n\n" << ImportOffersUsage();
            return 2;
        }
    }
    // An empty --offers is allowed, unlike the other three, because it selects the offers kept
    // beside the catalogue.
    if (store.empty() || feed.empty() || cataloguePath.empty()) {
        err << "folioquest-bookserver: import-offers needs --store NAME and a feed file\n\n"
            << ImportOffersUsage();
        return 2;
    }
    // Checked before the catalogue or the offer store is opened, so a bad name has no effect on
    // either.
    if (store.size() > kMaxStoreBytes || !IsValidUtf8(store) || HasControlCharacter(store)) {
        err << "folioquest-bookserver: the store name must be UTF-8 text of at most " << kMaxStoreBytes
            << " bytes without control characters\n";
        return 2;
    }
    try {
        CCatalogue catalogue(cataloguePath);
        // A shipped store may be named by its name or its short name; the feed then replaces its offers.
        const std::string storeName = catalogue.StoreName(store).value_or(store);
        // A name the catalogue does not know is used as typed, which lets a feed bring in a store
        // of its own.
        const std::unique_ptr<COfferSource> offers = OpenOfferStore(cataloguePath, offersDatabase, "", 1);
        const FeedImportResult result = ImportFeed(feed, storeName, catalogue, *offers);
        if (!result.error.empty()) {
            err << "folioquest-bookserver: " << result.error << "\nThe feed was refused; nothing changed.\n";
            return 1;
        }
        // The singular is used for exactly one, so zero reads "0 offers" and "0 lines".
        out << "Imported " << result.imported << (result.imported == 1 ? " offer" : " offers") << " for "
            << storeName << "; skipped " << result.skipped << (result.skipped == 1 ? " line" : " lines")
            << " for ISBNs not in the catalogue.\n";
        return 0;
    } catch (const std::exception& error) {
        err << "folioquest-bookserver: " << error.what() << "\nNothing changed.\n";
        return 1;
    }
}

} // namespace folioquest
