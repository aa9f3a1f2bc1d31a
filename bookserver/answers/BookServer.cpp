// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bookserver/answers/BookServer.h"

#include "bookserver/answers/AccessCode.h"
#include "bookserver/answers/Documents.h"
#include "bookserver/answers/StatusPage.h"
#include "bookserver/catalogue/CataloguePool.h"
#include "bookserver/editions/EditionDocuments.h"
#include "bookserver/offers/OfferSource.h"
#include "service/AnswerCache.h"
#include "service/AsciiText.h"
#include "service/Isbn.h"
#include "service/RequestAddress.h"
#include "service/UtcTime.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <regex>

namespace folioquest {

namespace {

constexpr const char* kXmlType = "text/xml; charset=UTF-8";
constexpr const char* kHtmlType = "text/html; charset=UTF-8";
constexpr std::string_view kSearchPath = "/api_search_book.php";
constexpr std::string_view kDetailsPath = "/api_search.php";
constexpr std::string_view kStoresPath = "/api_stores.php";
constexpr std::string_view kEditionsPath = "/api_editions.php";
constexpr std::string_view kLowestPath = "/api_lowest.php";
constexpr std::string_view kStatusPath = "/";
constexpr std::size_t kLoggedValueBytes = 120;
constexpr std::size_t kCoverCacheSize = 256;
constexpr std::size_t kCachedKeywordBytes = 512; // longer keywords are searched, not kept
constexpr std::string_view kPricesFailureMessage = "Prices cannot be read right now.";
constexpr std::string_view kCatalogueFailureMessage = "The catalogue cannot be read right now.";

HttpAnswer Xml(std::string document)
{
    return HttpAnswer { 200, kXmlType, "no-store", std::move(document) };
}

HttpAnswer Message(std::string_view message)
{
    return Xml(MessageDocument(message));
}

HttpAnswer Page(int status, std::string page)
{
    return HttpAnswer { status, kHtmlType, {}, std::move(page) };
}

// A failure behind the answer: the service says so in its own terms, without caching.
HttpAnswer Unavailable(std::string_view message)
{
    return HttpAnswer { 503, kXmlType, {}, MessageDocument(message) };
}

// The page number as the client writes it, from 1: pages are counted from there.
std::optional<std::uint32_t> ParsePage(std::string_view text)
{
    const std::optional<std::uint32_t> page = ParsePageNumber(text);
    if (page == 0u)
        return std::nullopt;
    return page;
}

const char* StatusText(int status)
{
    switch (status) {
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 413:
        return "Payload Too Large";
    case 431:
        return "Request Header Fields Too Large";
    default:
        return "Request Failed";
    }
}

// "/covers/ISBN13.jpg": the ISBN.
std::optional<std::string> CoverIsbn(std::string_view path)
{
    constexpr std::string_view prefix = "/covers/";
    constexpr std::string_view suffix = ".jpg";
    if (path.size() != prefix.size() + 13 + suffix.size() || !path.starts_with(prefix)
        || !path.ends_with(suffix))
        return std::nullopt;
    const std::string_view isbn = path.substr(prefix.size(), 13);
    return IsDigits(isbn) ? std::optional<std::string>(isbn) : std::nullopt;
}

// "/store/SLUG/ISBN13": the store's short name and the ISBN.
std::optional<std::pair<std::string, std::string>> StoreOffer(std::string_view path)
{
    constexpr std::string_view prefix = "/store/";
    if (!path.starts_with(prefix) || path.size() < prefix.size() + 1 + 1 + 13)
        return std::nullopt;
    const std::string_view slug = path.substr(prefix.size(), path.size() - prefix.size() - 14);
    const std::string_view isbn = path.substr(path.size() - 13);
    const bool slugOk = !slug.empty() && slug.size() <= 64
        && std::all_of(slug.begin(), slug.end(),
            [](char ch) { return (ch >= 'a' && ch <= 'z') || IsDigit(ch) || ch == '-'; });
    if (!slugOk || path[path.size() - 14] != '/' || !IsDigits(isbn))
        return std::nullopt;
    return std::pair { std::string(slug), std::string(isbn) };
}

// host or host:port as a browser would send it; anything else is not used to build addresses.
bool IsPlainHost(std::string_view host)
{
    static const std::regex pattern(R"(^([A-Za-z0-9.-]{1,253}|\[[0-9A-Fa-f:.]{2,45}\])(:[0-9]{1,5})?$)");
    return host.size() <= 300 && std::regex_match(host.begin(), host.end(), pattern);
}

// Any spelling of the key that could carry the access code is kept out of logs.
bool IsAccessCodeKey(std::string_view key)
{
    return EqualsNoCase(key, "auth_code");
}

char LowerChar(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The access code can stand anywhere in a target a client makes up: as a path parameter
// ("/api_search_book.php;auth_code=..."), inside another value, or after a separator the query does not
// split at. Whatever follows an "auth_code=" up to the next separator is replaced, and so is the server's
// own code wherever it stands.
std::string WithoutAccessCode(std::string_view text, std::string_view accessCode)
{
    constexpr std::string_view name = "auth_code";
    std::string out;
    std::size_t copied = 0;
    for (std::size_t at = 0; at + name.size() <= text.size(); ++at) {
        if (!std::equal(name.begin(), name.end(), text.begin() + static_cast<std::ptrdiff_t>(at),
                [](char a, char b) { return a == LowerChar(b); }))
            continue;
        std::size_t value = at + name.size();
        while (value < text.size() && (text[value] == ' ' || text[value] == '\t'))
            ++value;
        if (value >= text.size() || text[value] != '=')
            continue;
        ++value;
        const std::size_t end = std::min(text.find_first_of("/;,&?#", value), text.size());
        out.append(text.substr(copied, value - copied)).append(kRedactedMarker);
        copied = end;
        at = end - 1;
    }
    out.append(text.substr(std::min(copied, text.size())));
    if (accessCode.empty())
        return out;
    for (std::size_t found = out.find(accessCode); found != std::string::npos;
         found = out.find(accessCode, found + kRedactedMarker.size()))
        out.replace(found, accessCode.size(), kRedactedMarker);
    return out;
}

// Printable and unambiguous in a log line: control and non-ASCII bytes, and those that would read as
// query syntax or end the quoted request, are escaped; long values are cut.
void AppendLoggable(std::string& out, std::string_view text)
{
    AppendPercentEncoded(out, text.substr(0, kLoggedValueBytes), [](unsigned char c) {
        return c >= 0x21 && c < 0x7F && c != '%' && c != '&' && c != '=' && c != '"';
    });
    if (text.size() > kLoggedValueBytes)
        out += "...";
}

} // namespace

class CBookServer::CImpl
{
public:
    CImpl(CCataloguePool& catalogue, BookServerSettings settings)
        : m_catalogue(catalogue)
        , m_settings(std::move(settings))
        , m_covers(kCoverCacheSize)
        , m_searches(m_settings.searchCacheEntries)
        , m_editionLists(m_settings.searchCacheEntries)
        , m_offerAnswers(m_settings.searchCacheEntries)
    {
    }

    void SetListeningAddress(const std::string& host, int port)
    {
        const bool ipv6 = host.find(':') != std::string::npos;
        const std::string shown = host == "0.0.0.0" ? "127.0.0.1" : host == "::" ? "::1" : host;
        m_strFallbackBase = "http://" + (ipv6 ? "[" + shown + "]" : shown) + ":" + std::to_string(port);
    }

    void SetConnectionCount(std::function<std::size_t()> count) { m_fnConnections = std::move(count); }

    HttpHandlers Handlers()
    {
        HttpHandlers handlers;
        handlers.answerAtOnce = [this](const HttpRequest& req) { return AnswerAtOnce(req); };
        handlers.answer = [this](const HttpRequest& req) { return AnswerOnWorker(req); };
        handlers.refusal = [](int status) {
            // A request line longer than the service reads: answered in the service's own terms.
            if (status == 414)
                return Message("The request is too long.");
            return Page(status, ErrorPage(status, StatusText(status)));
        };
        if (m_settings.requestLog)
            handlers.answered
                = [this](const HttpRequest& req, const HttpAnswer& answer) { LogRequest(req, answer); };
        return handlers;
    }

private:
    std::optional<HttpAnswer> AnswerAtOnce(const HttpRequest& req)
    {
        try {
            if (req.method != "GET" && req.method != "HEAD")
                return NotFound();
            if (req.path == kSearchPath)
                return Search(req, false);
            if (req.path == kDetailsPath)
                return Details(req, false);
            if (req.path == kStoresPath)
                return StoreTerms(req, false);
            if (req.path == kEditionsPath)
                return Editions(req, false);
            if (req.path == kLowestPath)
                return Lowest(req, false);
            if (CoverIsbn(req.path) || StoreOffer(req.path) || req.path == kStatusPath)
                return std::nullopt;
            return NotFound();
        } catch (...) {
            // The worker answers it, and says what went wrong.
            return std::nullopt;
        }
    }

    HttpAnswer AnswerOnWorker(const HttpRequest& req)
    {
        try {
            if (req.path == kSearchPath)
                return *Search(req, true);
            if (req.path == kDetailsPath)
                return *Details(req, true);
            if (req.path == kStoresPath)
                return *StoreTerms(req, true);
            if (req.path == kEditionsPath)
                return *Editions(req, true);
            if (req.path == kLowestPath)
                return *Lowest(req, true);
            if (const auto isbn = CoverIsbn(req.path))
                return Cover(*isbn);
            if (const auto offer = StoreOffer(req.path))
                return Store(offer->first, offer->second);
            if (req.path == kStatusPath)
                return Status();
            return NotFound();
        } catch (const OfferStoreUnavailable& e) {
            // The catalogue still answers searches; only prices wait for the database.
            Log(std::string("offers database unavailable: ") + e.what());
            return Unavailable(kPricesFailureMessage);
        } catch (const OfferStoreError& e) {
            Log(std::string("offers cannot be read: ") + e.what());
            return Unavailable(kPricesFailureMessage);
        } catch (const std::exception& e) {
            Log(std::string("catalogue failure: ") + e.what());
        } catch (...) {
            Log("catalogue failure: unknown error");
        }
        return Unavailable(kCatalogueFailureMessage);
    }

    static HttpAnswer NotFound() { return Page(404, ErrorPage(404, StatusText(404))); }

    void Log(const std::string& line)
    {
        if (m_settings.requestLog)
            m_settings.requestLog(line);
    }

    void LogRequest(const HttpRequest& req, const HttpAnswer& answer)
    {
        std::string line = req.remoteAddress;
        line.append(" \"").append(req.method).append(" ");
        AppendLoggable(line, WithoutAccessCode(req.path, m_settings.accessCode));
        if (!req.params.empty()) {
            std::multimap<std::string, std::string> shown;
            for (const auto& [key, value] : req.params)
                shown.emplace(WithoutAccessCode(key, m_settings.accessCode),
                    WithoutAccessCode(value, m_settings.accessCode));
            line.append("?").append(RedactedQuery(shown));
        }
        line.append("\" ")
            .append(std::to_string(answer.status))
            .append(" ")
            .append(std::to_string(answer.body.size()));
        m_settings.requestLog(line);
    }

    bool Authorised(const HttpRequest& req) const
    {
        const std::string* code = req.Param("auth_code");
        return code && AccessCodeMatches(*code, m_settings.accessCode);
    }

    std::string BaseAddress(const HttpRequest& req) const
    {
        return IsPlainHost(req.host) ? "http://" + req.host : m_strFallbackBase;
    }

    // Without bMayWait, answers only what needs no catalogue read.
    std::optional<HttpAnswer> Search(const HttpRequest& req, bool bMayWait)
    {
        if (!Authorised(req))
            return Message(kInvalidAccessCodeMessage);
        const std::string* pKeywords = req.Param("keywords");
        if (!pKeywords)
            return Message("The keywords parameter is missing.");
        const std::string& keywords = *pKeywords;
        // Nothing to look for finds nothing, whatever page is asked for (a client going back before its
        // first search asks for page 0).
        if (Trimmed(keywords, IsCSpace).empty())
            return Message(kNoResultsMessage);
        const std::string* pPage = req.Param("page");
        if (!pPage)
            return Message("The page parameter is missing.");
        const auto page = ParsePage(*pPage);
        if (!page)
            return Message("The page parameter must be a whole number from 1 to 4294967295.");

        const bool cacheable = keywords.size() <= kCachedKeywordBytes;
        const std::string key = cacheable ? std::to_string(*page) + '\n' + keywords : std::string();
        if (cacheable)
            if (auto document = m_searches.Find(key))
                return Xml(std::move(*document));
        if (!bMayWait)
            return std::nullopt;

        const SearchPage found = m_catalogue.Borrow()->Search(keywords, *page);
        std::string document
            = found.books.empty() ? MessageDocument(kNoResultsMessage) : SearchResultsDocument(found, *page);
        if (cacheable)
            m_searches.Store(key, document);
        return Xml(std::move(document));
    }

    // A request about one book: the message that refuses it (a wrong access code, a missing or malformed
    // ISBN), or none, with isbn set to its ISBN-13.
    std::optional<HttpAnswer> RefusalOfBookRequest(const HttpRequest& req, std::optional<std::string>& isbn)
    {
        if (!Authorised(req))
            return Message(kInvalidAccessCodeMessage);
        const std::string* pIsbn = req.Param("ISBN");
        if (!pIsbn)
            return Message("The ISBN parameter is missing.");
        isbn = NormaliseIsbn(*pIsbn);
        if (!isbn)
            return Message("The ISBN parameter is not a valid ISBN-10 or ISBN-13.");
        return std::nullopt;
    }

    std::optional<HttpAnswer> Details(const HttpRequest& req, bool bMayWait)
    {
        std::optional<std::string> isbn;
        if (std::optional<HttpAnswer> refusal = RefusalOfBookRequest(req, isbn))
            return refusal;
        if (!bMayWait)
            return std::nullopt;

        auto catalogue = m_catalogue.Borrow();
        const auto book = catalogue->FindBook(*isbn);
        if (!book)
            return Message(kNoResultsMessage);
        return Xml(BookDetailsDocument(*book, OffersNow(catalogue, *isbn), BaseAddress(req)));
    }

    // The book's offers as a details answer lists them, cheapest first.
    std::vector<Offer> OffersNow(const CCataloguePool::CLease& catalogue, const std::string& isbn)
    {
        std::vector<Offer> offers = catalogue->Offers(isbn);
        // Feeds change while the server runs: the store is asked every time and answers for the feeds as
        // they are now (PostgreSQL keeps what it read only while no feed has changed).
        if (m_settings.offerSource)
            offers = MergeOffers(std::move(offers), FeedOffersFor(isbn));
        else
            SortCheapestFirst(offers);
        return offers;
    }

    // Answers that depend on the catalogue alone never change, and are kept; with feeds, prices do.
    std::optional<std::string> KeptOffersAnswer(const std::string& key)
    {
        return m_settings.offerSource ? std::nullopt : m_offerAnswers.Find(key);
    }

    void KeepOffersAnswer(const std::string& key, const std::string& document)
    {
        if (!m_settings.offerSource)
            m_offerAnswers.Store(key, document);
    }

    // The other editions of the book's work, newest first, each with its cheapest new or used offer.
    std::optional<HttpAnswer> Editions(const HttpRequest& req, bool bMayWait)
    {
        std::optional<std::string> isbn;
        if (std::optional<HttpAnswer> refusal = RefusalOfBookRequest(req, isbn))
            return refusal;
        const std::string key = "editions\n" + *isbn;
        if (auto document = KeptOffersAnswer(key))
            return Xml(std::move(*document));
        if (!bMayWait)
            return std::nullopt;

        auto catalogue = m_catalogue.Borrow();
        std::optional<std::vector<OtherEdition>> editions = m_editionLists.Find(*isbn);
        if (!editions) {
            editions = catalogue->Editions(*isbn);
            m_editionLists.Store(*isbn, *editions);
        }
        std::vector<ListedEdition> listed;
        listed.reserve(editions->size());
        for (OtherEdition& edition : *editions) {
            std::optional<std::string> lowest = LowestNewOrUsed(OffersNow(catalogue, edition.book.isbn));
            listed.push_back(ListedEdition { std::move(edition), std::move(lowest) });
        }
        std::string document = EditionsDocument(listed);
        KeepOffersAnswer(key, document);
        return Xml(std::move(document));
    }

    // Every offer of each book named, in the order asked; books the catalogue does not hold are left out.
    std::optional<HttpAnswer> Lowest(const HttpRequest& req, bool bMayWait)
    {
        if (!Authorised(req))
            return Message(kInvalidAccessCodeMessage);
        const std::string* pIsbns = req.Param("ISBN");
        if (!pIsbns)
            return Message("The ISBN parameter is missing.");
        std::vector<std::string> isbns;
        std::string key = "lowest";
        std::size_t named = 0;
        for (std::size_t start = 0;;) {
            const std::size_t comma = pIsbns->find(',', start);
            const std::string_view text = std::string_view(*pIsbns).substr(
                start, comma == std::string::npos ? std::string::npos : comma - start);
            if (++named > kLowestBatchLimit)
                return Message(
                    "The ISBN parameter names more than " + std::to_string(kLowestBatchLimit) + " ISBNs.");
            const auto isbn = NormaliseIsbn(text);
            if (!isbn)
                return Message("The ISBN parameter is not a list of valid ISBN-10 or ISBN-13, separated by "
                               "commas.");
            if (std::find(isbns.begin(), isbns.end(), *isbn) == isbns.end()) {
                key += '\n' + *isbn;
                isbns.push_back(*isbn);
            }
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
        if (auto document = KeptOffersAnswer(key))
            return Xml(std::move(*document));
        if (!bMayWait)
            return std::nullopt;

        auto catalogue = m_catalogue.Borrow();
        std::vector<OfferedBook> books;
        for (const std::string& isbn : isbns)
            if (catalogue->FindBook(isbn))
                books.push_back(OfferedBook { isbn, OffersNow(catalogue, isbn) });
        std::string document = LowestDocument(books);
        KeepOffersAnswer(key, document);
        return Xml(std::move(document));
    }

    // Every store whose shipping terms are known: the shipped ones, unless the offers' store keeps
    // others (or has forgotten them). Terms change while the server runs, so they are read every time,
    // as offers are.
    std::optional<HttpAnswer> StoreTerms(const HttpRequest& req, bool bMayWait)
    {
        if (!Authorised(req))
            return Message(kInvalidAccessCodeMessage);
        if (!bMayWait)
            return std::nullopt;
        std::vector<ShippingTerms> terms = m_catalogue.Borrow()->ShippedTerms();
        if (m_settings.offerSource)
            terms = MergeTerms(std::move(terms), FeedTermsNow());
        return Xml(StoresDocument(terms));
    }

    FeedTerms FeedTermsNow()
    {
        return AsPricesFailure([this] { return m_settings.offerSource->Terms(); });
    }

    FeedOffers FeedOffersFor(const std::string& isbn)
    {
        return AsPricesFailure([&] { return m_settings.offerSource->OffersFor(isbn); });
    }

    // Whatever goes wrong in the store of offers is a failure of prices, never of the catalogue.
    template <typename Read> static auto AsPricesFailure(Read read) -> decltype(read())
    {
        try {
            return read();
        } catch (const OfferStoreError&) {
            throw;
        } catch (const std::exception& error) {
            throw OfferStoreError(error.what());
        } catch (...) {
            throw OfferStoreError("unknown error");
        }
    }

    HttpAnswer Cover(const std::string& isbn)
    {
        std::optional<std::string> jpeg = m_catalogue.Borrow()->Cover(isbn);
        if (!jpeg && m_settings.renderMissingCover) {
            jpeg = m_covers.Find(isbn);
            if (!jpeg) {
                if (const auto book = m_catalogue.Borrow()->FindBook(isbn)) {
                    {
                        std::lock_guard lock(m_renderMutex);
                        jpeg = m_settings.renderMissingCover(*book, "");
                    }
                    m_covers.Store(isbn, *jpeg);
                }
            }
        }
        if (!jpeg || jpeg->empty())
            return Page(404, ErrorPage(404, "No cover for this ISBN"));
        return HttpAnswer { 200, "image/jpeg", "public, max-age=86400", std::move(*jpeg) };
    }

    HttpAnswer Store(const std::string& store, const std::string& isbn)
    {
        auto catalogue = m_catalogue.Borrow();
        const auto offer = catalogue->StoreOffer(store, isbn);
        const auto book = offer ? catalogue->FindBook(isbn) : std::nullopt;
        if (!offer || !book)
            return Page(404, ErrorPage(404, "This store has no offer for this book"));
        return Page(200, StorePage(*offer, *book));
    }

    // What an admin looks at first; made from the catalogue and the store of offers as they are now, at
    // most once a statusPageLife, since anyone may ask for it.
    HttpAnswer Status()
    {
        const auto page = [](std::string body) {
            return HttpAnswer { 200, kHtmlType, "no-store", std::move(body) };
        };
        {
            std::lock_guard lock(m_statusMutex);
            if (!m_strStatusPage.empty()
                && std::chrono::steady_clock::now() - m_statusMade < m_settings.statusPageLife)
                return page(m_strStatusPage);
        }
        // One request makes the page; while a slow store of offers keeps it, the others answer the last
        // one rather than hold a worker thread each.
        std::unique_lock making(m_makingMutex, std::try_to_lock);
        if (!making.owns_lock()) {
            {
                std::lock_guard lock(m_statusMutex);
                if (!m_strStatusPage.empty())
                    return page(m_strStatusPage);
            }
            making.lock();
        }
        std::string made = StatusPage(CurrentStatus());
        std::lock_guard lock(m_statusMutex);
        m_strStatusPage = made;
        m_statusMade = std::chrono::steady_clock::now();
        return page(std::move(made));
    }

    ServiceStatus CurrentStatus()
    {
        ServiceStatus status;
        auto catalogue = m_catalogue.Borrow();
        status.books = catalogue->BookCount();
        status.builtAt = catalogue->BuiltAt();
        // The catalogue never changes while the server runs: its stores are counted once.
        if (!m_shippedStores)
            m_shippedStores = catalogue->Stores();
        std::vector<ShippingTerms> terms = catalogue->ShippedTerms();
        std::vector<FeedStatus> feeds;
        if (m_settings.offerSource) {
            try {
                feeds = AsPricesFailure([this] { return m_settings.offerSource->Feeds(); });
                terms = MergeTerms(std::move(terms), FeedTermsNow());
            } catch (const OfferStoreError& e) {
                // The page says so without the reason: that goes to the log.
                Log(std::string("offers cannot be read for the status page: ") + e.what());
                status.offersUnreadable = true;
                feeds.clear();
            }
        }
        std::map<std::string, ServiceStatus::Store> stores;
        for (const CCatalogue::StoreRecord& shipped : *m_shippedStores)
            stores[shipped.name]
                = ServiceStatus::Store { shipped.name, shipped.shippedOffers, false, {}, {} };
        for (const FeedStatus& feed : feeds) {
            ServiceStatus::Store& store = stores[feed.storeName];
            store.name = feed.storeName;
            store.offers = feed.offers;
            store.fromFeed = true;
            if (feed.imported)
                store.imported = UtcTimeText(*feed.imported);
        }
        for (ShippingTerms& each : terms) {
            ServiceStatus::Store& store = stores[each.storeName];
            store.name = each.storeName;
            store.terms = std::move(each);
        }
        for (auto& [name, store] : stores)
            status.stores.push_back(std::move(store));
        if (m_fnConnections)
            status.openConnections = m_fnConnections();
        status.madeAt = UtcTimeText(std::chrono::system_clock::now());
        return status;
    }

    CCataloguePool& m_catalogue;
    BookServerSettings m_settings;
    CAnswerCache<std::string> m_covers;
    CAnswerCache<std::string> m_searches;
    CAnswerCache<std::vector<OtherEdition>> m_editionLists; // by ISBN-13: the catalogue never changes
    CAnswerCache<std::string> m_offerAnswers; // editions and batch offers while no feed can change them
    std::mutex m_renderMutex; // covers are drawn one at a time
    std::string m_strFallbackBase;
    std::function<std::size_t()> m_fnConnections;
    std::mutex m_makingMutex; // held while the status page is made; guards m_shippedStores
    std::optional<std::vector<CCatalogue::StoreRecord>> m_shippedStores;
    std::mutex m_statusMutex; // guards the two below
    std::string m_strStatusPage;
    std::chrono::steady_clock::time_point m_statusMade;
};

CBookServer::CBookServer(CCataloguePool& catalogue, BookServerSettings settings)
    : m_pImpl(std::make_unique<CImpl>(catalogue, std::move(settings)))
{
}

CBookServer::~CBookServer() = default;

HttpHandlers CBookServer::Handlers()
{
    return m_pImpl->Handlers();
}

void CBookServer::SetListeningAddress(const std::string& host, int port)
{
    m_pImpl->SetListeningAddress(host, port);
}

void CBookServer::SetConnectionCount(std::function<std::size_t()> count)
{
    m_pImpl->SetConnectionCount(std::move(count));
}

std::string CBookServer::RedactedQuery(const std::multimap<std::string, std::string>& params)
{
    std::string out;
    for (const auto& [key, value] : params) {
        if (!out.empty())
            out += '&';
        AppendLoggable(out, key);
        out += '=';
        if (IsAccessCodeKey(key))
            out += kRedactedMarker;
        else
            AppendLoggable(out, value);
    }
    return out;
}

} // namespace folioquest
