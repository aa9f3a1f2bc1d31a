// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bookserver/http/HttpEngine.h"

#include "bookserver/http/RequestTarget.h"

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
#include <thread>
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
    std::optional<std::string> host;
    std::optional<std::string> connection;

private:
    void on_request_impl(http::verb, boost::beast::string_view method, boost::beast::string_view target,
        int version, error_code&) override
    {
        strMethod.assign(method.data(), method.size());
        strTarget.assign(target.data(), target.size());
        nVersion = version;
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
        // The first of each counts, so a repeated field cannot change what the answer was built on.
        if (name == http::field::host && !host)
            host.emplace(value.data(), value.size());
        else if (name == http::field::connection && !connection)
            connection.emplace(value.data(), value.size());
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

// One event loop, the connections it accepted and serves; only its own thread touches them.
struct CLoop
{
    // Declared before the context, so that connections its pending handlers still hold can unlink
    // themselves while it is destroyed.
    CConnection* pFirst = nullptr;
    asio::io_context io { 1 };
    // Each loop accepts on a copy of the listening socket: a connection never changes threads.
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
        const unsigned loops = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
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
    CConnection(CShared& engine, CLoop& loop, tcp::socket socket, const tcp::endpoint& peer)
        : m_engine(engine)
        , m_loop(loop)
        , m_socket(std::move(socket))
        , m_peer(peer)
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
        OnReadable({});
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

    void WaitForRequest()
    {
        m_socket.async_wait(tcp::socket::wait_read, [self = shared_from_this()](const error_code& error) {
            if (!error)
                self->OnReadable(error);
        });
    }

    void OnReadable(const error_code&)
    {
        if (m_state != State::Waiting && m_state != State::Reading)
            return;
        error_code error;
        const std::size_t got = m_socket.read_some(asio::buffer(m_loop.pScratch.get(), kReadChunk), error);
        if (error == asio::error::would_block)
            return WaitForRequest();
        if (error)
            return Close();
        if (m_state == State::Waiting) {
            m_state = State::Reading;
            m_deadline = Clock::now() + std::chrono::seconds(m_engine.limits.headerTimeoutSeconds);
        }
        if (m_strPending.empty()) {
            Parse(std::string_view(m_loop.pScratch.get(), got), true);
        } else {
            m_strPending.append(m_loop.pScratch.get(), got);
            Parse(m_strPending, false);
        }
    }

    // Keeps what is left of buffer (a view into the scratch buffer or into m_strPending) for later.
    void KeepRest(std::string_view rest, bool bFromScratch)
    {
        if (bFromScratch)
            m_strPending.assign(rest);
        else
            m_strPending.erase(0, static_cast<std::size_t>(rest.data() - m_strPending.data()));
    }

    void Parse(std::string_view buffer, bool bFromScratch)
    {
        for (;;) {
            if (!m_parser)
                m_parser.emplace(m_engine.limits.maxHeaderBytes);
            error_code error;
            const std::size_t used = m_parser->put(asio::buffer(buffer.data(), buffer.size()), error);
            buffer.remove_prefix(used);
            if (error == http::error::need_more
                || (!error && !m_parser->is_done() && (buffer.empty() || used == 0))) {
                KeepRest(buffer, bFromScratch);
                return WaitForRequest();
            }
            if (error) {
                const int status = error == http::error::body_limit                      ? 413
                    : error == http::error::header_limit && IsRequestLineTooLong(buffer) ? 414
                                                                                         : 400;
                m_strPending.clear();
                return Refuse(status, true);
            }
            if (m_parser->is_done()) {
                KeepRest(buffer, bFromScratch);
                return Dispatch();
            }
        }
    }

    // The header did not fit its limit: because of a request line longer than kMaxTargetBytes (414)?
    static bool IsRequestLineTooLong(std::string_view header)
    {
        const std::size_t lineEnd = header.find('\n');
        return lineEnd == std::string_view::npos || lineEnd >= kMaxTargetBytes;
    }

    void Dispatch()
    {
        CRequestParser& parser = *m_parser;
        ++m_nRequests;
        m_request = HttpRequest();
        m_request.method = parser.strMethod;
        m_request.host = parser.host.value_or("");
        m_request.remoteAddress = RemoteAddress();
        const std::string connection = parser.connection.value_or("");
        m_bSayClose = connection == "close" || m_nRequests >= kMaxRequestsPerConnection;
        m_bCloseAfter = m_bSayClose || (parser.nVersion == 10 && connection != "Keep-Alive");
        if ((parser.nVersion != 10 && parser.nVersion != 11) || !IsKnownMethod(parser.strMethod))
            return Refuse(400, true);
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
        const bool bClientCloses = m_parser && m_parser->connection == "close";
        m_parser.reset();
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
            m_bSayClose = m_bCloseAfter = true;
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
    std::string m_strRemote;
    State m_state = State::Waiting;
    Clock::time_point m_deadline;
    std::optional<CRequestParser> m_parser;
    std::string m_strPending; // received, not parsed yet
    unsigned m_nRequests = 0;
    HttpRequest m_request;
    HttpAnswer m_answer;
    std::string m_strHead;
    bool m_bSayClose = false; // the answer says "Connection: close"
    bool m_bCloseAfter = false; // the connection closes after the answer
    bool m_bRequestWhole = false; // the last request was read to its end, and what follows can be read
};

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
        tcp::acceptor acceptor(m_arrLoops[0]->io);
        if (acceptor.open(entry.endpoint().protocol(), error))
            continue;
#ifdef _WIN32
        // A busy port must be an error, never shared with the program holding it.
        acceptor.set_option(
            asio::detail::socket_option::boolean<SOL_SOCKET, SO_EXCLUSIVEADDRUSE>(true), error);
#else
        // Quick restarts work; a port in use is still an error (no SO_REUSEPORT).
        acceptor.set_option(tcp::acceptor::reuse_address(true), error);
#endif
        // Answers go out as they are written; accepted sockets take it over where the platform allows.
        acceptor.set_option(tcp::no_delay(true), error);
        // A class connecting in the same second must not overflow the queue: the kernel caps the value at
        // its own maximum (net.core.somaxconn).
        if (acceptor.bind(entry.endpoint(), error) || acceptor.listen(std::numeric_limits<int>::max(), error)
            || acceptor.non_blocking(true, error))
            continue;
        const int bound = acceptor.local_endpoint(error).port();
        if (error)
            continue;
#ifndef _WIN32
        for (std::size_t i = 1; i < m_arrLoops.size(); ++i) {
            CLoop& loop = *m_arrLoops[i];
            loop.acceptor.emplace(loop.io);
            const int copy = ::dup(acceptor.native_handle());
            if (copy < 0 || loop.acceptor->assign(entry.endpoint().protocol(), copy, error)
                || loop.acceptor->non_blocking(true, error)) {
                if (copy >= 0 && !loop.acceptor->is_open())
                    ::close(copy);
                loop.acceptor.reset();
            }
        }
#endif
        m_arrLoops[0]->acceptor.emplace(std::move(acceptor));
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
                loop.io.run();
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
    if (loop.acceptor)
        loop.acceptor->close(ignored);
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

void CHttpEngine::CImpl::Accepted(CLoop& loop, const error_code& error)
{
    if (error == asio::error::operation_aborted || m_shared.bStopping)
        return;
    if (error == asio::error::would_block || error == asio::error::try_again) {
        // Another loop took the connection.
        return Accept(loop);
    }
    if (error) {
        // Out of file descriptors, or the like: try again shortly rather than spin.
        loop.acceptPause.expires_after(kAcceptPause);
        loop.acceptPause.async_wait([this, &loop](const error_code& error) {
            if (!error)
                Accept(loop);
        });
        return;
    }
    tcp::socket socket = std::move(*loop.acceptedSocket);
    std::size_t open = m_shared.nOpen;
    while (open < m_shared.limits.maxConnections && !m_shared.nOpen.compare_exchange_weak(open, open + 1)) { }
    if (open < m_shared.limits.maxConnections) {
        std::make_shared<CConnection>(m_shared, loop, std::move(socket), loop.acceptedPeer)->Start();
    } else {
        // Refused at once rather than left waiting: the client can tell, and try again or elsewhere.
        error_code ignored;
        socket.close(ignored);
    }
    Accept(loop);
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
