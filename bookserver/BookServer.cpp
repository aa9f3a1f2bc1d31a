#include "BookServer.h"

#include "AccessCode.h"
#include "AnswerCache.h"
#include "CataloguePool.h"
#include "Documents.h"
#include "Isbn.h"
#include "OfferSource.h"
#include "service/RequestAddress.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <regex>

namespace folioquest {

namespace {

constexpr const char* kXmlType = "text/xml; charset=UTF-8";
constexpr const char* kHtmlType = "text/html; charset=UTF-8";
constexpr std::size_t kLoggedValueBytes = 120;
constexpr std::size_t kCoverCacheSize = 256;
constexpr std::size_t kCachedKeywordBytes = 512; // longer keywords are searched, not kept
constexpr std::string_view kPricesFailureMessage = "Prices cannot be read right now.";

void AnswerXml(httplib::Response& res, const std::string& document)
{
    res.status = 200;
    res.set_header("Cache-Control", "no-store");
    res.set_content(document, kXmlType);
}

void AnswerMessage(httplib::Response& res, std::string_view message)
{
    AnswerXml(res, MessageDocument(message));
}

void AnswerPage(httplib::Response& res, int status, const std::string& page)
{
    res.status = status;
    res.set_content(page, kHtmlType);
}

// Empty text counts as blank. The cast matters because isspace is undefined for negative values,
// which a plain char can hold for non-ASCII bytes.
bool IsBlank(std::string_view text)
{
    return std::all_of(
        text.begin(), text.end(), [](char ch) { return std::isspace(static_cast<unsigned char>(ch)) != 0; });
}

// The page number as the client writes it, from 1: pages are counted from there.
std::optional<std::uint32_t> ParsePage(std::string_view text)
{
    const std::optional<std::uint32_t> page = ParsePageNumber(text);
    // Page 0 is a number but no page. An empty optional does not equal 0, so a failed parse passes
    // this test and is returned empty below.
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
    case 413:
        return "Payload Too Large";
    default:
        return "Request Failed";
    }
}

// The HTTP layer's default lets a second server bind a port already in use (SO_REUSEPORT) and share its
// requests; a busy port must be an error instead. Quick restarts still work (SO_REUSEADDR).
void ExclusiveAddressUse(socket_t sock)
{
    int yes = 1;
#ifdef _WIN32
    setsockopt(sock, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&yes), sizeof(yes));
#else
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
#endif
}

// The HTTP layer listens with a backlog of 5: when a class connects in the same second, the kernel drops
// the rest of the burst and their clients wait a full retransmission (1 s) before trying again. Listening
// again on the bound socket raises the queue to the system's maximum (the kernel caps the value at
// net.core.somaxconn).
void WidenBacklog(socket_t sock)
{
#ifdef _WIN32
    ::listen(sock, SOMAXCONN);
#else
    ::listen(sock, std::numeric_limits<int>::max());
#endif
}

// host or host:port as a browser would send it; anything else is not used to build addresses.
bool IsPlainHost(std::string_view host)
{
    // Compiled once, on first use. The second alternative is an IPv6 address in brackets; a port
    // is checked for its number of digits, not for its range.
    static const std::regex pattern(R"(^([A-Za-z0-9.-]{1,253}|\[[0-9A-Fa-f:.]{2,45}\])(:[0-9]{1,5})?$)");
    // The length is tested first so that the matcher does not run over a very long header. The
    // longest text the pattern accepts is 253 + 6 = 259 characters, so the limit of 300 turns away
    // nothing valid.
    return host.size() <= 300 && std::regex_match(host.begin(), host.end(), pattern);
}

// Any spelling of the key that could carry the access code is kept out of logs.
bool IsAccessCodeKey(std::string_view key)
{
    constexpr std::string_view name = "auth_code";
    // The sizes must be compared first, because std::equal reads as many characters of name as key
    // has. Only A to Z are folded, so "Auth_Code" matches whatever the locale.
    return key.size() == name.size() && std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
    });
}

// Printable and unambiguous in a log line: control and non-ASCII bytes, and those that would read as
// query syntax or end the quoted request, are escaped; long values are cut.
void AppendLoggable(std::string& out, std::string_view text)
{
    // The space, 0x20, lies just below the accepted range and is escaped as well, so a value
    // cannot split the line into extra fields.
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
    {
        m_server.set_socket_options([this](socket_t sock) {
            ExclusiveAddressUse(sock);
            m_listeningSocket = sock;
        });
        m_server.new_task_queue = [] { return new httplib::ThreadPool(kBookServerWorkerThreads); };
        m_server.set_tcp_nodelay(true);
        m_server.set_keep_alive_max_count(1000);
        m_server.set_keep_alive_timeout(5);
        m_server.set_read_timeout(10);
        m_server.set_write_timeout(10);
        m_server.set_payload_max_length(64 * 1024);

        m_server.Get("/api_search_book.php",
            [this](const httplib::Request& req, httplib::Response& res) { Search(req, res); });
        m_server.Get("/api_search.php",
            [this](const httplib::Request& req, httplib::Response& res) { Details(req, res); });
        m_server.Get(R"(/covers/([0-9]{13})\.jpg)",
            [this](const httplib::Request& req, httplib::Response& res) { Cover(req, res); });
        m_server.Get(R"(/store/([a-z0-9-]{1,64})/([0-9]{13}))",
            [this](const httplib::Request& req, httplib::Response& res) { Store(req, res); });

        m_server.set_error_handler(
            httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
                // The request line was longer than the HTTP layer reads; answer in the service's own terms.
                if (res.status == 414) {
                    AnswerMessage(res, "The request is too long.");
                    return httplib::Server::HandlerResponse::Handled;
                }
                if (!res.body.empty())
                    return httplib::Server::HandlerResponse::Unhandled;
                AnswerPage(res, res.status, ErrorPage(res.status, StatusText(res.status)));
                return httplib::Server::HandlerResponse::Handled;
            }));
        m_server.set_exception_handler(
            [this](const httplib::Request&, httplib::Response& res, std::exception_ptr error) {
                std::string what = "unknown error";
                try {
                    std::rethrow_exception(error);
                } catch (const OfferStoreUnavailable& e) {
                    // The catalogue still answers searches; only prices wait for the database.
                    Log(std::string("offers database unavailable: ") + e.what());
                    res.status = 503;
                    res.set_content(MessageDocument(kPricesFailureMessage), kXmlType);
                    return;
                } catch (const OfferStoreError& e) {
                    Log(std::string("offers cannot be read: ") + e.what());
                    res.status = 503;
                    res.set_content(MessageDocument(kPricesFailureMessage), kXmlType);
                    return;
                } catch (const std::exception& e) {
                    what = e.what();
                } catch (...) {
                }
                Log("catalogue failure: " + what);
                res.status = 503;
                res.set_content(MessageDocument("The catalogue cannot be read right now."), kXmlType);
            });
        if (m_settings.requestLog)
            m_server.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
                std::string line = req.remote_addr + " \"" + req.method + " ";
                AppendLoggable(line, req.path);
                if (!req.params.empty())
                    line += "?" + RedactedQuery(req.params);
                line += "\" " + std::to_string(res.status) + " " + std::to_string(res.body.size());
                m_settings.requestLog(line);
            });
    }

    int Bind(const std::string& host, int port)
    {
        const int bound
            = port == 0 ? m_server.bind_to_any_port(host) : (m_server.bind_to_port(host, port) ? port : -1);
        if (bound > 0) {
            WidenBacklog(m_listeningSocket);
            const bool ipv6 = host.find(':') != std::string::npos;
            const std::string shown = host == "0.0.0.0" ? "127.0.0.1" : host == "::" ? "::1" : host;
            m_strFallbackBase = "http://" + (ipv6 ? "[" + shown + "]" : shown) + ":" + std::to_string(bound);
        }
        return bound;
    }

    bool Serve() { return m_bStopRequested || m_server.listen_after_bind(); }
    void Stop()
    {
        m_bStopRequested = true;
        m_server.stop();
    }
    bool IsRunning() const { return m_server.is_running(); }

private:
    void Log(const std::string& line)
    {
        if (m_settings.requestLog)
            m_settings.requestLog(line);
    }

    bool Authorised(const httplib::Request& req) const
    {
        return req.has_param("auth_code")
            && AccessCodeMatches(req.get_param_value("auth_code"), m_settings.accessCode);
    }

    std::string BaseAddress(const httplib::Request& req) const
    {
        const std::string host = req.get_header_value("Host");
        return IsPlainHost(host) ? "http://" + host : m_strFallbackBase;
    }

    void Search(const httplib::Request& req, httplib::Response& res)
    {
        if (!Authorised(req))
            return AnswerMessage(res, kInvalidAccessCodeMessage);
        if (!req.has_param("keywords"))
            return AnswerMessage(res, "The keywords parameter is missing.");
        // Nothing to look for finds nothing, whatever page is asked for (a client going back before its
        // first search asks for page 0).
        if (IsBlank(req.get_param_value("keywords")))
            return AnswerMessage(res, kNoResultsMessage);
        if (!req.has_param("page"))
            return AnswerMessage(res, "The page parameter is missing.");
        const auto page = ParsePage(req.get_param_value("page"));
        if (!page)
            return AnswerMessage(res, "The page parameter must be a whole number from 1 to 4294967295.");

        const std::string keywords = req.get_param_value("keywords");
        const bool cacheable = keywords.size() <= kCachedKeywordBytes;
        const std::string key = cacheable ? std::to_string(*page) + '\n' + keywords : std::string();
        if (cacheable)
            if (auto document = m_searches.Find(key))
                return AnswerXml(res, *document);

        const SearchPage found = m_catalogue.Borrow()->Search(keywords, *page);
        const std::string document
            = found.books.empty() ? MessageDocument(kNoResultsMessage) : SearchResultsDocument(found, *page);
        if (cacheable)
            m_searches.Store(key, document);
        AnswerXml(res, document);
    }

    void Details(const httplib::Request& req, httplib::Response& res)
    {
        if (!Authorised(req))
            return AnswerMessage(res, kInvalidAccessCodeMessage);
        if (!req.has_param("ISBN"))
            return AnswerMessage(res, "The ISBN parameter is missing.");
        const auto isbn = NormaliseIsbn(req.get_param_value("ISBN"));
        if (!isbn)
            return AnswerMessage(res, "The ISBN parameter is not a valid ISBN-10 or ISBN-13.");

        auto catalogue = m_catalogue.Borrow();
        const auto book = catalogue->FindBook(*isbn);
        if (!book)
            return AnswerMessage(res, kNoResultsMessage);
        std::vector<Offer> offers = catalogue->Offers(*isbn);
        // Feeds change while the server runs: the store is asked every time and answers for the feeds as
        // they are now (PostgreSQL keeps what it read only while no feed has changed).
        if (m_settings.offerSource)
            offers = MergeOffers(std::move(offers), FeedOffersFor(*isbn));
        else
            SortCheapestFirst(offers);
        AnswerXml(res, BookDetailsDocument(*book, offers, BaseAddress(req)));
    }

    // Whatever goes wrong in the store of offers is a failure of prices, never of the catalogue.
    FeedOffers FeedOffersFor(const std::string& isbn)
    {
        // The caller must have checked that offerSource is set. Other exceptions are turned into
        // OfferStoreError, since AnswerOnWorker would otherwise report them as a catalogue
        // failure.
        try {
            return m_settings.offerSource->OffersFor(isbn);
        } catch (const OfferStoreError&) {
            // A bare throw keeps the exception's own type, so AnswerOnWorker can still tell the
            // kinds of failure apart.
            throw;
        } catch (const std::exception& error) {
            throw OfferStoreError(error.what());
        } catch (...) {
            throw OfferStoreError("unknown error");
        }
    }

    void Cover(const httplib::Request& req, httplib::Response& res)
    {
        const std::string isbn = req.matches[1];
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
            return AnswerPage(res, 404, ErrorPage(404, "No cover for this ISBN"));
        res.status = 200;
        res.set_header("Cache-Control", "public, max-age=86400");
        res.set_content(std::move(*jpeg), "image/jpeg");
    }

    void Store(const httplib::Request& req, httplib::Response& res)
    {
        const std::string store = req.matches[1];
        const std::string isbn = req.matches[2];
        auto catalogue = m_catalogue.Borrow();
        const auto offer = catalogue->StoreOffer(store, isbn);
        const auto book = offer ? catalogue->FindBook(isbn) : std::nullopt;
        if (!offer || !book)
            return AnswerPage(res, 404, ErrorPage(404, "This store has no offer for this book"));
        AnswerPage(res, 200, StorePage(*offer, *book));
    }

    CCataloguePool& m_catalogue;
    BookServerSettings m_settings;
    CAnswerCache<std::string> m_covers;
    CAnswerCache<std::string> m_searches;
    std::mutex m_renderMutex; // covers are drawn one at a time
    std::string m_strFallbackBase;
    std::atomic<bool> m_bStopRequested { false };
    socket_t m_listeningSocket = INVALID_SOCKET;
    httplib::Server m_server;
};

CBookServer::CBookServer(CCataloguePool& catalogue, BookServerSettings settings)
    : m_pImpl(std::make_unique<CImpl>(catalogue, std::move(settings)))
{
}

// Defined here, where CImpl is complete, because unique_ptr needs its full type to delete it.
CBookServer::~CBookServer() = default;

int CBookServer::Bind(const std::string& host, int port)
{
    return m_pImpl->Bind(host, port);
}
bool CBookServer::Serve()
{
    return m_pImpl->Serve();
}
void CBookServer::Stop()
{
    m_pImpl->Stop();
}
bool CBookServer::IsRunning() const
{
    return m_pImpl->IsRunning();
}

// Parameters come out in the map's key order, not as they were sent, and repeated keys are all
// kept. A details request logs ISBN before auth_code, since capitals sort first, with the marker
// in place of the code.
std::string CBookServer::RedactedQuery(const std::multimap<std::string, std::string>& params)
{
    std::string out;
    for (const auto& [key, value] : params) {
        if (!out.empty())
            out += '&';
        AppendLoggable(out, key);
        out += '=';
        // The value is replaced whole, so not even its length shows in the log.
        if (IsAccessCodeKey(key))
            out += kRedactedMarker;
        else
            AppendLoggable(out, value);
    }
    return out;
}

} // namespace folioquest
