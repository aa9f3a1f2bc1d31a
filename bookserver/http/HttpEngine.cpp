// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bookserver/http/HttpEngine.h"

#include "bookserver/http/RequestTarget.h"
#include "bookserver/http/UsableCores.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http/basic_parser.hpp>
#include <boost/beast/http/error.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <limits>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace folioquest {

namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using boost::system::error_code;

// A request line this long is answered as too long (414, a message the client shows): a bound on what one
// connection holds before its request is read.
constexpr std::size_t kMaxTargetBytes = 8192;
// Bodies are read and thrown away (no request of the service has one) up to this size.
constexpr std::uint64_t kMaxBodyBytes = 64 * 1024;
constexpr unsigned kMaxRequestsPerConnection = 1000;
constexpr auto kWriteTimeout = std::chrono::seconds(10);
// After a last answer, what the client still sends is read and dropped for this long before the
// connection closes, so that closing does not reset the connection before the client has read the answer.
constexpr auto kLingerTime = std::chrono::seconds(2);
constexpr auto kSweepInterval = std::chrono::milliseconds(250);
// Stop lets requests being answered finish for this long.
constexpr auto kStopGrace = std::chrono::seconds(2);
constexpr auto kStopPoll = std::chrono::milliseconds(10);
constexpr auto kAcceptPause = std::chrono::milliseconds(100);
// Connections taken from the queue at one wake-up of a loop: a class connecting at once is taken in few
// rounds, and the loop's other connections still get their turn.
constexpr int kAcceptsPerWake = 32;
// How long a loop that just had work looks for more before it sleeps: about a round trip of a client
// that sends its next request as soon as it has read an answer.
constexpr auto kBusyLook = std::chrono::microseconds(200);
constexpr std::size_t kReadChunk = 64 * 1024;

const char* ReasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 408:
        return "Request Timeout";
    case 413:
        return "Payload Too Large";
    case 414:
        return "URI Too Long";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Unknown";
    }
}

// HTTP's methods, answered as requests (404 where the service has nothing for them); any other word is
// not a request line the service reads (400).
bool IsKnownMethod(std::string_view method)
{
    for (const std::string_view known : { "GET", "HEAD", "POST", "PUT", "DELETE", "OPTIONS", "PATCH" })
        if (method == known)
            return true;
    return false;
}

bool EqualsIgnoringCase(std::string_view text, std::string_view lower)
{
    return text.size() == lower.size()
        && std::equal(text.begin(), text.end(), lower.begin(), [](char a, char b) {
               return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
           });
}

// Calls token for each comma-separated element of a list field, trimmed of spaces and tabs.
template <typename Token> void ForEachToken(std::string_view list, Token token)
{
    while (!list.empty()) {
        const std::size_t comma = std::min(list.find(','), list.size());
        std::string_view element = list.substr(0, comma);
        while (!element.empty() && (element.front() == ' ' || element.front() == '\t'))
            element.remove_prefix(1);
        while (!element.empty() && (element.back() == ' ' || element.back() == '\t'))
            element.remove_suffix(1);
        token(element);
        list.remove_prefix(std::min(comma + 1, list.size()));
    }
}

// Beast's parser keeping only what the engine needs of a request; the body is read and dropped.
class CRequestParser : public http::basic_parser<true>
{
public:
    explicit CRequestParser(std::size_t maxHeaderBytes)
    {
        header_limit(static_cast<std::uint32_t>(
            std::min<std::size_t>(maxHeaderBytes, std::numeric_limits<std::uint32_t>::max())));
        body_limit(kMaxBodyBytes);
        eager(true);
    }

    std::string strMethod;
    std::string strTarget;
    int nVersion = 0;
    bool bStartLine = false; // the request line was read whole
    std::optional<std::string> host;
    unsigned nHosts = 0;
    bool bClose = false; // a Connection field says "close"
    bool bKeepAlive = false; // a Connection field says "keep-alive"
    bool bExpectContinue = false; // the client waits for 100 Continue before it sends the body

private:
    void on_request_impl(http::verb, boost::beast::string_view method, boost::beast::string_view target,
        int version, error_code&) override
    {
        strMethod.assign(method.data(), method.size());
        strTarget.assign(target.data(), target.size());
        nVersion = version;
        bStartLine = true;
    }
    void on_response_impl(int, boost::beast::string_view, int, error_code&) override { }
    void on_field_impl(http::field name, boost::beast::string_view nameText, boost::beast::string_view value,
        error_code& error) override
    {
        // No field line may be longer than the longest request line: the same bound on what one connection
        // holds.
        if (nameText.size() + value.size() + 2 >= kMaxTargetBytes) {
            error = http::error::bad_field;
            return;
        }
        const std::string_view text(value.data(), value.size());
        if (name == http::field::host) {
            if (++nHosts == 1)
                host.emplace(text);
        } else if (name == http::field::connection) {
            ForEachToken(text, [this](std::string_view token) {
                bClose = bClose || EqualsIgnoringCase(token, "close");
                bKeepAlive = bKeepAlive || EqualsIgnoringCase(token, "keep-alive");
            });
        } else if (name == http::field::expect) {
            ForEachToken(text, [this](std::string_view token) {
                bExpectContinue = bExpectContinue || EqualsIgnoringCase(token, "100-continue");
            });
        }
    }
    void on_header_impl(error_code&) override { }
    void on_body_init_impl(const boost::optional<std::uint64_t>&, error_code&) override { }
    std::size_t on_body_impl(boost::beast::string_view body, error_code&) override { return body.size(); }
    void on_chunk_header_impl(std::uint64_t, boost::beast::string_view, error_code&) override { }
    std::size_t on_chunk_body_impl(std::uint64_t, boost::beast::string_view body, error_code&) override
    {
        return body.size();
    }
    void on_finish_impl(error_code&) override { }
};

class CConnection;

// Open connections by client address, in stripes of their own lock so that loops accepting from different
// clients do not wait for each other.
class CClientCounts
{
public:
    using Address = std::array<unsigned char, 16>;

    static Address AddressOf(const tcp::endpoint& peer)
    {
        const asio::ip::address address = peer.address();
        return address.is_v4() ? asio::ip::make_address_v6(asio::ip::v4_mapped, address.to_v4()).to_bytes()
                               : address.to_v6().to_bytes();
    }

    // Counts one more connection from address unless it has limit open already.
    bool Take(const Address& address, std::size_t limit)
    {
        CStripe& stripe = StripeOf(address);
        std::lock_guard lock(stripe.mutex);
        std::size_t& count = stripe.counts[address];
        if (count >= limit) {
            if (count == 0)
                stripe.counts.erase(address);
            return false;
        }
        ++count;
        return true;
    }

    void Give(const Address& address)
    {
        CStripe& stripe = StripeOf(address);
        std::lock_guard lock(stripe.mutex);
        if (const auto found = stripe.counts.find(address);
            found != stripe.counts.end() && --found->second == 0)
            stripe.counts.erase(found);
    }

private:
    struct CHash
    {
        std::size_t operator()(const Address& address) const
        {
            return std::hash<std::string_view>()(
                std::string_view(reinterpret_cast<const char*>(address.data()), address.size()));
        }
    };
    struct alignas(64) CStripe
    {
        std::mutex mutex;
        std::unordered_map<Address, std::size_t, CHash> counts;
    };

    CStripe& StripeOf(const Address& address) { return m_arrStripes[CHash()(address) % m_arrStripes.size()]; }

    std::array<CStripe, 16> m_arrStripes;
};

// One event loop, the connections it accepted and serves; only its own thread touches them.
struct CLoop
{
    // Declared before the context, so that connections its pending handlers still hold can unlink
    // themselves while it is destroyed.
    CConnection* pFirst = nullptr;
    asio::io_context io { 1 };
    // Each loop accepts on a listening socket of its own (or a copy of one): a connection never changes
    // threads.
    std::optional<tcp::acceptor> acceptor;
    std::optional<tcp::socket> acceptedSocket;
    tcp::endpoint acceptedPeer;
    asio::steady_timer acceptPause { io };
    asio::steady_timer sweep { io };
    std::unique_ptr<char[]> pScratch = std::make_unique<char[]>(kReadChunk);
    std::thread thread;
};

// What every connection of an engine shares.
struct CShared
{
    CShared(HttpHandlers handlers, HttpLimits limits, std::size_t workerThreads)
        : handlers(std::move(handlers))
        , limits(limits)
        , strKeepAlive("timeout=" + std::to_string(limits.keepAliveTimeoutSeconds)
              + ", max=" + std::to_string(kMaxRequestsPerConnection))
        , pool(std::max<std::size_t>(workerThreads, 1))
    {
    }

    const HttpHandlers handlers;
    const HttpLimits limits;
    const std::string strKeepAlive; // the Keep-Alive field's value
    asio::thread_pool pool;
    std::atomic<bool> bStopping { false };
    std::atomic<std::size_t> nOpen { 0 };
    CClientCounts clients;
    // Without a limit of its own below the whole cap, a client's connections are not counted.
    const bool bCountClients = limits.maxConnectionsPerClient < limits.maxConnections;
};

} // namespace

const std::string* HttpRequest::Param(const std::string& key) const
{
    const auto found = params.lower_bound(key);
    return found != params.end() && found->first == key ? &found->second : nullptr;
}

class CHttpEngine::CImpl
{
public:
    CImpl(HttpHandlers handlers, HttpLimits limits, std::size_t workerThreads)
        : m_shared(std::move(handlers), limits, workerThreads)
    {
#ifdef _WIN32
        const unsigned loops = 1; // one listening socket, one loop
#else
        // A loop per core the process may use, as nginx has a worker per core.
        const unsigned loops = UsableCores();
#endif
        for (unsigned i = 0; i < loops; ++i)
            m_arrLoops.push_back(std::make_unique<CLoop>());
        m_stopTimer.emplace(m_arrLoops[0]->io);
    }

    ~CImpl()
    {
        m_shared.pool.join();
        m_stopTimer.reset();
    }

    int Bind(const std::string& host, int port);
    bool Serve();
    void Stop();
    bool IsRunning() const
    {
        return m_bRunning;
    }
    std::size_t OpenConnections() const
    {
        return m_shared.nOpen;
    }

private:
    void Accept(CLoop& loop);
    void Accepted(CLoop& loop, const error_code& error);
    static void CloseUnanswered(CLoop& loop, tcp::socket& socket);
    void PauseAccepting(CLoop& loop);
    void Admit(CLoop& loop, tcp::socket socket, const tcp::endpoint& peer);
    void Sweep(CLoop& loop);
    void CloseWaiting(CLoop& loop);
    void WaitForQuiet();

    CShared m_shared;
    std::atomic<bool> m_bRunning { false };
    std::optional<asio::steady_timer> m_stopTimer;
    Clock::time_point m_stopDeadline;
    std::vector<std::unique_ptr<CLoop>> m_arrLoops; // last: destroyed first, with what they hold
};

namespace {

// One client connection, on one loop: reads requests, hands them to be answered, writes the answers.
class CConnection : public std::enable_shared_from_this<CConnection>
{
public:
    // Takes over the places taken for it in the engine's counts.
    CConnection(CShared& engine, CLoop& loop, tcp::socket socket, const tcp::endpoint& peer,
        const CClientCounts::Address& client)
        : m_engine(engine)
        , m_loop(loop)
        , m_socket(std::move(socket))
        , m_peer(peer)
        , m_client(client)
    {
        m_pNext = m_loop.pFirst;
        if (m_pNext)
            m_pNext->m_pPrevious = this;
        m_loop.pFirst = this;
    }

    ~CConnection()
    {
        (m_pPrevious ? m_pPrevious->m_pNext : m_loop.pFirst) = m_pNext;
        if (m_pNext)
            m_pNext->m_pPrevious = m_pPrevious;
        if (m_engine.bCountClients)
            m_engine.clients.Give(m_client);
        --m_engine.nOpen;
    }

    CConnection* Next() const { return m_pNext; }

    void Start()
    {
        error_code ignored;
#ifndef __linux__
        // Linux gives an accepted socket the listening socket's TCP_NODELAY.
        m_socket.set_option(tcp::no_delay(true), ignored);
#endif
        m_socket.non_blocking(true, ignored);
        m_deadline = Clock::now() + std::chrono::seconds(m_engine.limits.headerTimeoutSeconds);
        // Clients send their request right after connecting: it is often there already.
        OnReadable();
    }

    void CheckDeadline(Clock::time_point now)
    {
        if (now < m_deadline)
            return;
        switch (m_state) {
        case State::Reading:
            // Part of a request came, the rest did not in time.
            Cancel();
            Refuse(408, true);
            break;
        case State::Waiting:
        case State::Writing:
        case State::Lingering:
            Close();
            break;
        case State::Answering:
        case State::Closed:
            break;
        }
    }

    // When the server stops: connections that are not being answered go at once.
    void CloseUnlessAnswering()
    {
        if (m_state != State::Answering && m_state != State::Writing)
            Close();
    }

private:
    enum class State { Waiting, Reading, Answering, Writing, Lingering, Closed };

    // The loop reads what comes into the connection's own small buffer: waiting for it to be readable
    // instead would cost a system call more for every request (the wait is registered anew each time).
    void WaitForRequest()
    {
        m_socket.async_read_some(asio::buffer(m_arrReceived),
            [self = shared_from_this()](const error_code& error, std::size_t got) {
                if (error == asio::error::operation_aborted
                    || (self->m_state != State::Waiting && self->m_state != State::Reading))
                    return;
                if (error)
                    return self->Close();
                self->Received(std::string_view(self->m_arrReceived.data(), got));
            });
    }

    void OnReadable()
    {
        if (m_state != State::Waiting && m_state != State::Reading)
            return;
        error_code error;
        const std::size_t got = m_socket.read_some(asio::buffer(m_loop.pScratch.get(), kReadChunk), error);
        if (error == asio::error::would_block)
            return WaitForRequest();
        if (error)
            return Close();
        Received(std::string_view(m_loop.pScratch.get(), got));
    }

    // bytes: in a buffer that the next read overwrites.
    void Received(std::string_view bytes)
    {
        if (m_state == State::Waiting) {
            m_state = State::Reading;
            m_deadline = Clock::now() + std::chrono::seconds(m_engine.limits.headerTimeoutSeconds);
        }
        if (m_strPending.empty()) {
            Parse(bytes, true);
        } else {
            m_strPending.append(bytes);
            Parse(m_strPending, false);
        }
    }

    // Keeps what is left of buffer (a view into a read buffer or into m_strPending) for later.
    void KeepRest(std::string_view rest, bool bFromReadBuffer)
    {
        if (bFromReadBuffer)
            m_strPending.assign(rest);
        else
            m_strPending.erase(0, static_cast<std::size_t>(rest.data() - m_strPending.data()));
    }

    void Parse(std::string_view buffer, bool bFromReadBuffer)
    {
        for (;;) {
            if (!m_parser)
                m_parser.emplace(m_engine.limits.maxHeaderBytes);
            error_code error;
            const std::size_t used = m_parser->put(asio::buffer(buffer.data(), buffer.size()), error);
            buffer.remove_prefix(used);
            if (error && error != http::error::need_more) {
                // A header past the limit is too large (431); a request line past it, too long (414).
                const int status = error == http::error::body_limit ? 413
                    : error == http::error::header_limit            ? (m_parser->bStartLine ? 431 : 414)
                                                                    : 400;
                m_strPending.clear();
                return Refuse(status, true);
            }
            if (!error && m_parser->is_done()) {
                KeepRest(buffer, bFromReadBuffer);
                return Dispatch();
            }
            if (m_parser->is_header_done() && m_parser->bExpectContinue && !m_bContinued) {
                m_bContinued = true;
                // Refused before the client sends a body it is not going to have read.
                if (!IsReadable(*m_parser))
                    return Refuse(400, true);
                if (m_parser->nVersion == 11 && !Continue())
                    return Close();
            }
            if (error || buffer.empty() || used == 0) {
                KeepRest(buffer, bFromReadBuffer);
                return WaitForRequest();
            }
        }
    }

    static bool IsReadable(const CRequestParser& parser)
    {
        return (parser.nVersion == 10 || parser.nVersion == 11) && IsKnownMethod(parser.strMethod);
    }

    // Tells a client that waits before sending its body to go on; false when that cannot be said.
    bool Continue()
    {
        static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
        error_code error;
        // Nothing else is being written now (answers are written only once a request is whole), and an
        // empty send buffer takes these few bytes at once.
        return m_socket.write_some(asio::buffer(kContinue.data(), kContinue.size()), error)
            == kContinue.size();
    }

    void Dispatch()
    {
        CRequestParser& parser = *m_parser;
        ++m_nRequests;
        m_request = HttpRequest();
        m_request.method = parser.strMethod;
        m_request.host = parser.host.value_or("");
        m_request.remoteAddress = RemoteAddress();
        m_bContinued = false;
        m_bSayClose = parser.bClose || m_nRequests >= kMaxRequestsPerConnection;
        m_bCloseAfter = m_bSayClose || (parser.nVersion == 10 && !parser.bKeepAlive);
        if (!IsReadable(parser))
            return Refuse(400, true);
        // Addresses of covers and stores are built from the Host field: it must be there once.
        if (parser.nHosts > 1 || (parser.nVersion == 11 && parser.nHosts == 0))
            return Refuse(400, false);
        if (parser.strTarget.size() >= kMaxTargetBytes)
            return Refuse(414, false);
        std::optional<RequestTarget> target = ReadRequestTarget(parser.strTarget);
        if (!target)
            return Refuse(400, false);
        m_request.path = std::move(target->path);
        m_request.params = std::move(target->params);
        m_request.head = parser.strMethod == "HEAD";
        m_parser.reset();
        m_bRequestWhole = true;

        m_state = State::Answering;
        m_deadline = Clock::time_point::max();
        std::optional<HttpAnswer> atOnce;
        try {
            atOnce = m_engine.handlers.answerAtOnce(m_request);
        } catch (...) {
            // The worker tries it again, and says what failed.
        }
        if (atOnce)
            return Respond(std::move(*atOnce));
        asio::post(m_engine.pool, [self = shared_from_this()]() mutable {
            HttpAnswer answer;
            try {
                answer = self->m_engine.handlers.answer(self->m_request);
            } catch (...) {
                answer = self->m_engine.handlers.refusal(500);
            }
            CLoop& loop = self->m_loop;
            asio::post(loop.io, [self = std::move(self), answer = std::move(answer)]() mutable {
                self->Respond(std::move(answer));
            });
        });
    }

    // Answers what the engine does not pass on: bCloseAfter when the rest of the stream cannot be read.
    void Refuse(int status, bool bCloseAfter)
    {
        HttpRequest refused;
        refused.method = m_parser ? m_parser->strMethod : std::string();
        refused.remoteAddress = RemoteAddress();
        m_request = std::move(refused);
        const bool bClientCloses = m_parser && m_parser->bClose;
        m_parser.reset();
        m_bContinued = false;
        m_bSayClose = bClientCloses || status == 408 || m_nRequests >= kMaxRequestsPerConnection;
        m_bCloseAfter = bCloseAfter || m_bCloseAfter || m_bSayClose;
        m_bRequestWhole = !bCloseAfter;
        if (bCloseAfter)
            m_strPending.clear();
        m_state = State::Answering;
        Respond(m_engine.handlers.refusal(status));
    }

    void Respond(HttpAnswer answer)
    {
        if (m_state == State::Closed)
            return Report(answer);
        if (m_engine.bStopping)
            m_bCloseAfter = true;
        // A client is told when the connection ends with this answer.
        m_bSayClose = m_bSayClose || m_bCloseAfter;
        m_answer = std::move(answer);
        m_strHead.clear();
        m_strHead.append("HTTP/1.1 ")
            .append(std::to_string(m_answer.status))
            .append(" ")
            .append(ReasonPhrase(m_answer.status))
            .append("\r\n");
        if (!m_answer.cacheControl.empty())
            m_strHead.append("Cache-Control: ").append(m_answer.cacheControl).append("\r\n");
        if (m_bSayClose)
            m_strHead.append("Connection: close\r\n");
        m_strHead.append("Content-Length: ").append(std::to_string(m_answer.body.size())).append("\r\n");
        if (!m_answer.contentType.empty())
            m_strHead.append("Content-Type: ").append(m_answer.contentType).append("\r\n");
        if (!m_bSayClose)
            m_strHead.append("Keep-Alive: ").append(m_engine.strKeepAlive).append("\r\n");
        m_strHead.append("\r\n");

        m_state = State::Writing;
        m_deadline = Clock::now() + kWriteTimeout;
        const std::string_view body = m_request.head ? std::string_view() : std::string_view(m_answer.body);
        const std::array<asio::const_buffer, 2> buffers { asio::buffer(m_strHead), asio::buffer(body) };
        // Most answers fit the socket's buffer: written at once, without a round through the loop.
        error_code error;
        std::size_t written = m_socket.write_some(buffers, error);
        if (error == asio::error::would_block)
            written = 0;
        else if (error)
            return Broken();
        if (written == m_strHead.size() + body.size())
            return Written();
        std::array<asio::const_buffer, 2> rest = buffers;
        if (written < m_strHead.size()) {
            rest[0] += written;
        } else {
            rest[0] = asio::const_buffer();
            rest[1] += written - m_strHead.size();
        }
        asio::async_write(m_socket, rest, [self = shared_from_this()](const error_code& error, std::size_t) {
            if (self->m_state != State::Writing)
                return;
            if (error)
                return self->Broken();
            self->Written();
        });
    }

    void Report(const HttpAnswer& answer)
    {
        if (m_engine.handlers.answered)
            m_engine.handlers.answered(m_request, answer);
    }

    // The client went away before it had the whole answer.
    void Broken()
    {
        Report(m_answer);
        Close();
    }

    void Written()
    {
        Report(m_answer);
        m_answer = HttpAnswer();
        if (m_bCloseAfter || m_engine.bStopping)
            return Finish();
        m_state = State::Waiting;
        m_deadline = Clock::now() + std::chrono::seconds(m_engine.limits.keepAliveTimeoutSeconds);
        if (m_strPending.empty())
            return WaitForRequest();
        // The next request came with this one. It is read from the loop, not from here, so that a long
        // row of them neither deepens the stack nor keeps other connections waiting.
        m_state = State::Reading;
        m_deadline = Clock::now() + std::chrono::seconds(m_engine.limits.headerTimeoutSeconds);
        asio::post(m_loop.io, [self = shared_from_this()] {
            if (self->m_state == State::Reading)
                self->Parse(self->m_strPending, false);
        });
    }

    // Closes after the last answer: at once when the client sent nothing more, else once it stops sending
    // (or the linger time is up), so that it reads the answer rather than a reset.
    void Finish()
    {
        m_state = State::Lingering;
        m_deadline = Clock::now() + kLingerTime;
        // After a whole request and nothing more, there is nothing to wait for.
        if (m_bRequestWhole && m_strPending.empty())
            return Close();
        m_strPending.clear();
        error_code error;
        m_socket.read_some(asio::buffer(m_loop.pScratch.get(), kReadChunk), error);
        if (error)
            return Close();
        m_socket.shutdown(tcp::socket::shutdown_send, error);
        Drain();
    }

    void Drain()
    {
        // A client that keeps sending gets its turn like everyone else (and the linger time ends it).
        for (int reads = 0; reads < 16; ++reads) {
            error_code error;
            m_socket.read_some(asio::buffer(m_loop.pScratch.get(), kReadChunk), error);
            if (error == asio::error::would_block)
                break;
            if (error)
                return Close();
        }
        m_socket.async_wait(tcp::socket::wait_read, [self = shared_from_this()](const error_code& error) {
            if (!error && self->m_state == State::Lingering)
                self->Drain();
        });
    }

    void Cancel()
    {
        error_code ignored;
        m_socket.cancel(ignored);
    }

    void Close()
    {
        if (m_state == State::Closed)
            return;
        m_state = State::Closed;
        m_deadline = Clock::time_point::max();
        error_code ignored;
        m_socket.close(ignored);
    }

    std::string RemoteAddress()
    {
        if (m_strRemote.empty()) {
            error_code error;
            m_strRemote = m_peer.address().to_string(error);
        }
        return m_strRemote;
    }

    CShared& m_engine;
    CLoop& m_loop;
    CConnection* m_pPrevious = nullptr;
    CConnection* m_pNext = nullptr;
    tcp::socket m_socket;
    tcp::endpoint m_peer;
    CClientCounts::Address m_client;
    std::string m_strRemote;
    State m_state = State::Waiting;
    Clock::time_point m_deadline;
    std::optional<CRequestParser> m_parser;
    std::string m_strPending; // received, not parsed yet
    // What the loop reads while the connection waits: a whole request as clients send it; a longer one
    // takes more reads.
    std::array<char, 1024> m_arrReceived;
    unsigned m_nRequests = 0;
    HttpRequest m_request;
    HttpAnswer m_answer;
    std::string m_strHead;
    bool m_bSayClose = false; // the answer says "Connection: close"
    bool m_bCloseAfter = false; // the connection closes after the answer
    bool m_bRequestWhole = false; // the last request was read to its end, and what follows can be read
    bool m_bContinued = false; // the request being read was answered 100 Continue (or refused)
};

} // namespace

namespace {

// Runs io until it is stopped. While requests keep coming, the loop looks for the next for a moment before
// it sleeps: waking a sleeping loop (and its idle core) costs the client more than the look costs here.
void RunLoop(asio::io_context& io)
{
    auto lastWork = Clock::now();
    while (!io.stopped()) {
        if (io.poll() > 0) {
            lastWork = Clock::now();
            continue;
        }
        if (Clock::now() - lastWork < kBusyLook)
            continue;
        if (io.run_one() > 0)
            lastWork = Clock::now();
    }
}

// A socket listening on endpoint; bShared: in a group of sockets on the same port, among which the
// kernel spreads new connections (SO_REUSEPORT).
std::optional<tcp::acceptor> Listen(asio::io_context& io, const tcp::endpoint& endpoint, bool bShared)
{
    tcp::acceptor acceptor(io);
    error_code error;
    if (acceptor.open(endpoint.protocol(), error))
        return std::nullopt;
#ifdef _WIN32
    // A busy port must be an error, never shared with the program holding it.
    acceptor.set_option(asio::detail::socket_option::boolean<SOL_SOCKET, SO_EXCLUSIVEADDRUSE>(true), error);
#else
    // Quick restarts work.
    acceptor.set_option(tcp::acceptor::reuse_address(true), error);
#endif
#if defined(__linux__) && defined(SO_REUSEPORT)
    // Linux spreads connections among the sockets of a group; other systems give them all to one.
    if (bShared
        && acceptor.set_option(asio::detail::socket_option::boolean<SOL_SOCKET, SO_REUSEPORT>(true), error))
        return std::nullopt;
#else
    if (bShared)
        return std::nullopt;
#endif
    // Answers go out as they are written; accepted sockets take it over where the platform allows.
    acceptor.set_option(tcp::no_delay(true), error);
    // A class connecting in the same second must not overflow the queue: the kernel caps the value at
    // its own maximum (net.core.somaxconn).
    if (acceptor.bind(endpoint, error) || acceptor.listen(std::numeric_limits<int>::max(), error)
        || acceptor.non_blocking(true, error))
        return std::nullopt;
    return acceptor;
}

// Whether nothing else listens on endpoint now: a socket of a group would share a port that another
// program holds with SO_REUSEPORT too, so a plain one tries it first.
bool IsFree(asio::io_context& io, const tcp::endpoint& endpoint)
{
    if (endpoint.port() == 0)
        return true;
    tcp::acceptor probe(io);
    error_code error;
    if (probe.open(endpoint.protocol(), error))
        return false;
#ifndef _WIN32
    probe.set_option(tcp::acceptor::reuse_address(true), error);
#endif
    return !probe.bind(endpoint, error);
}

} // namespace

int CHttpEngine::CImpl::Bind(const std::string& host, int port)
{
    tcp::resolver resolver(m_arrLoops[0]->io);
    error_code error;
    const auto endpoints = resolver.resolve(
        host, std::to_string(port), tcp::resolver::passive | tcp::resolver::numeric_service, error);
    if (error)
        return -1;
    for (const auto& entry : endpoints) {
        tcp::endpoint endpoint = entry.endpoint();
        const bool bShared = m_arrLoops.size() > 1;
        if (bShared && !IsFree(m_arrLoops[0]->io, endpoint))
            continue;
        // Each loop accepts on a socket of its own, so that a new connection wakes one loop only; where
        // the platform cannot share a port, the loops take turns at copies of one socket.
        std::optional<tcp::acceptor> first = Listen(m_arrLoops[0]->io, endpoint, bShared);
        if (!first && bShared)
            first = Listen(m_arrLoops[0]->io, endpoint, false);
        if (!first)
            continue;
        const int bound = first->local_endpoint(error).port();
        if (error)
            continue;
        endpoint.port(static_cast<unsigned short>(bound));
        for (std::size_t i = 1; i < m_arrLoops.size(); ++i) {
            CLoop& loop = *m_arrLoops[i];
            loop.acceptor = Listen(loop.io, endpoint, true);
#ifndef _WIN32
            if (loop.acceptor)
                continue;
            loop.acceptor.emplace(loop.io);
            const int copy = ::dup(first->native_handle());
            if (copy < 0 || loop.acceptor->assign(endpoint.protocol(), copy, error)
                || loop.acceptor->non_blocking(true, error)) {
                if (copy >= 0 && !loop.acceptor->is_open())
                    ::close(copy);
                loop.acceptor.reset();
            }
#endif
        }
        m_arrLoops[0]->acceptor = std::move(first);
        return bound;
    }
    return -1;
}

bool CHttpEngine::CImpl::Serve()
{
    if (m_shared.bStopping)
        return true;
    if (!m_arrLoops[0]->acceptor)
        return false;
    for (const auto& loop : m_arrLoops)
        asio::post(loop->io, [this, &loop = *loop] { Sweep(loop); });
    for (const auto& loop : m_arrLoops)
        if (loop->acceptor)
            asio::post(loop->io, [this, &loop = *loop] { Accept(loop); });
    m_bRunning = true;
    const auto run = [](CLoop& loop) {
        // A failure in one connection's handler must not end the server.
        for (;;) {
            try {
                RunLoop(loop.io);
                return;
            } catch (const std::exception&) {
            }
        }
    };
    for (std::size_t i = 1; i < m_arrLoops.size(); ++i)
        m_arrLoops[i]->thread = std::thread(run, std::ref(*m_arrLoops[i]));
    run(*m_arrLoops[0]);
    for (std::size_t i = 1; i < m_arrLoops.size(); ++i)
        m_arrLoops[i]->thread.join();
    m_bRunning = false;
    // Requests still being answered finish; their answers go nowhere.
    m_shared.pool.join();
    return true;
}

void CHttpEngine::CImpl::Stop()
{
    if (m_shared.bStopping.exchange(true))
        return;
    asio::post(m_arrLoops[0]->io, [this] {
        m_stopDeadline = Clock::now() + kStopGrace;
        WaitForQuiet();
    });
    for (const auto& loop : m_arrLoops)
        asio::post(loop->io, [this, &loop = *loop] { CloseWaiting(loop); });
}

void CHttpEngine::CImpl::CloseWaiting(CLoop& loop)
{
    error_code ignored;
    if (loop.acceptor) {
        // Connections the kernel has taken but no loop has yet would be reset by closing the socket under
        // them: each is taken and closed as a waiting connection is, what it sent read first.
        loop.acceptor->non_blocking(true, ignored);
        for (;;) {
            tcp::socket socket(loop.io);
            error_code error;
            loop.acceptor->accept(socket, error);
            if (error)
                break;
            CloseUnanswered(loop, socket);
        }
        loop.acceptor->close(ignored);
    }
    loop.acceptPause.cancel();
    for (CConnection* connection = loop.pFirst; connection;) {
        CConnection* next = connection->Next();
        const auto keep = connection->shared_from_this();
        connection->CloseUnlessAnswering();
        connection = next;
    }
}

void CHttpEngine::CImpl::WaitForQuiet()
{
    if (m_shared.nOpen == 0 || Clock::now() >= m_stopDeadline) {
        for (const auto& loop : m_arrLoops)
            loop->io.stop();
        return;
    }
    m_stopTimer->expires_after(kStopPoll);
    m_stopTimer->async_wait([this](const error_code& error) {
        if (!error)
            WaitForQuiet();
    });
}

void CHttpEngine::CImpl::Sweep(CLoop& loop)
{
    const auto now = Clock::now();
    for (CConnection* connection = loop.pFirst; connection;) {
        CConnection* next = connection->Next();
        const auto keep = connection->shared_from_this();
        connection->CheckDeadline(now);
        connection = next;
    }
    loop.sweep.expires_after(kSweepInterval);
    loop.sweep.async_wait([this, &loop](const error_code& error) {
        if (!error)
            Sweep(loop);
    });
}

void CHttpEngine::CImpl::Accept(CLoop& loop)
{
    if (m_shared.bStopping || !loop.acceptor->is_open())
        return;
    loop.acceptedSocket.emplace(loop.io);
    loop.acceptor->async_accept(*loop.acceptedSocket, loop.acceptedPeer,
        [this, &loop](const error_code& error) { Accepted(loop, error); });
}

void CHttpEngine::CImpl::CloseUnanswered(CLoop& loop, tcp::socket& socket)
{
    // What the client sent is read first: a socket closed with bytes unread would reset the connection
    // instead of ending it.
    error_code error;
    socket.non_blocking(true, error);
    while (!error)
        socket.read_some(asio::buffer(loop.pScratch.get(), kReadChunk), error);
    socket.shutdown(tcp::socket::shutdown_both, error);
    socket.close(error);
}

void CHttpEngine::CImpl::Accepted(CLoop& loop, const error_code& error)
{
    if (error == asio::error::operation_aborted)
        return;
    if (m_shared.bStopping) {
        if (!error)
            CloseUnanswered(loop, *loop.acceptedSocket);
        return;
    }
    if (error == asio::error::would_block || error == asio::error::try_again) {
        // Another loop took the connection.
        return Accept(loop);
    }
    if (error)
        return PauseAccepting(loop);
    Admit(loop, std::move(*loop.acceptedSocket), loop.acceptedPeer);
    // More may be waiting: taken now, without a round through the loop for each.
    for (int i = 1; i < kAcceptsPerWake && !m_shared.bStopping; ++i) {
        tcp::socket socket(loop.io);
        tcp::endpoint peer;
        error_code next;
        loop.acceptor->accept(socket, peer, next);
        if (next == asio::error::would_block || next == asio::error::try_again)
            break;
        if (next)
            return PauseAccepting(loop);
        Admit(loop, std::move(socket), peer);
    }
    Accept(loop);
}

void CHttpEngine::CImpl::PauseAccepting(CLoop& loop)
{
    // Out of file descriptors, or the like: try again shortly rather than spin.
    loop.acceptPause.expires_after(kAcceptPause);
    loop.acceptPause.async_wait([this, &loop](const error_code& error) {
        if (!error)
            Accept(loop);
    });
}

void CHttpEngine::CImpl::Admit(CLoop& loop, tcp::socket socket, const tcp::endpoint& peer)
{
    std::size_t open = m_shared.nOpen;
    while (open < m_shared.limits.maxConnections && !m_shared.nOpen.compare_exchange_weak(open, open + 1)) { }
    bool bAdmitted = open < m_shared.limits.maxConnections;
    const CClientCounts::Address client = CClientCounts::AddressOf(peer);
    if (bAdmitted && m_shared.bCountClients
        && !m_shared.clients.Take(client, m_shared.limits.maxConnectionsPerClient)) {
        --m_shared.nOpen;
        bAdmitted = false;
    }
    if (bAdmitted) {
        std::make_shared<CConnection>(m_shared, loop, std::move(socket), peer, client)->Start();
    } else {
        // Refused at once rather than left waiting: the client can tell, and try again or elsewhere.
        error_code ignored;
        socket.close(ignored);
    }
}

CHttpEngine::CHttpEngine(HttpHandlers handlers, HttpLimits limits, std::size_t workerThreads)
    : m_pImpl(std::make_unique<CImpl>(std::move(handlers), limits, workerThreads))
{
}

CHttpEngine::~CHttpEngine() = default;

int CHttpEngine::Bind(const std::string& host, int port)
{
    return m_pImpl->Bind(host, port);
}

bool CHttpEngine::Serve()
{
    return m_pImpl->Serve();
}

void CHttpEngine::Stop()
{
    m_pImpl->Stop();
}

bool CHttpEngine::IsRunning() const
{
    return m_pImpl->IsRunning();
}

std::size_t CHttpEngine::OpenConnections() const
{
    return m_pImpl->OpenConnections();
}

} // namespace folioquest
