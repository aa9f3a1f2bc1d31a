// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The book server's HTTP/1.1 engine: an event loop per core (Boost.Asio) reads requests with Boost.Beast's
// parser and writes answers, so an open connection costs memory and no thread; only requests that wait
// for the catalogue or a database occupy one of the worker threads. Every answer is written in one fixed
// form (the fields in one order, fixed keep-alive rules): its bytes are part of what clients and caches
// rely on, so no change of engine may alter them.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace folioquest {

struct HttpRequest
{
    std::string method;
    std::string path; // percent-decoded
    std::multimap<std::string, std::string> params;
    std::string host; // the first Host field as sent; empty without one
    std::string remoteAddress;
    bool head = false;

    // The first value sent for key; null without one.
    const std::string* Param(const std::string& key) const;
};

struct HttpAnswer
{
    int status = 200;
    std::string_view contentType; // a constant
    std::string_view cacheControl; // a constant; empty: no Cache-Control field
    std::string body;
};

// Limits that keep one client from holding what others need. Seconds are whole seconds.
struct HttpLimits
{
    // From a request's first byte to its last: a slower request is answered 408 and closed. A new
    // connection that sends nothing is closed after it too.
    int headerTimeoutSeconds = 10;
    // How long a kept-alive connection may wait for its next request.
    int keepAliveTimeoutSeconds = 5;
    // The request line and header fields together; more is refused with 400 at once.
    std::size_t maxHeaderBytes = 16 * 1024;
    // Connections beyond this many are closed as soon as they are accepted.
    std::size_t maxConnections = 10000;
    // The same, for the connections from one client address, so that one host cannot take them all.
    std::size_t maxConnectionsPerClient = 1000;
};

// How the engine's user answers.
struct HttpHandlers
{
    // On the connection's event loop, for answers that need no waiting (a kept answer, a parameter
    // missing); nothing hands the request to a worker thread. Must not throw.
    std::function<std::optional<HttpAnswer>(const HttpRequest&)> answerAtOnce;
    // On a worker thread; may wait for the catalogue or a database. Must not throw.
    std::function<HttpAnswer(const HttpRequest&)> answer;
    // What the engine answers itself: 400 (not a request it reads), 408 (too slow), 413 (body too large),
    // 414 (request line too long), 431 (header too large).
    std::function<HttpAnswer(int status)> refusal;
    // After an answer was written (or the client went away meanwhile). Empty: nothing to report.
    std::function<void(const HttpRequest&, const HttpAnswer&)> answered;
};

class CHttpEngine
{
public:
    // workerThreads: how many requests may wait for the catalogue or a database at once.
    CHttpEngine(HttpHandlers handlers, HttpLimits limits, std::size_t workerThreads);
    ~CHttpEngine();
    CHttpEngine(const CHttpEngine&) = delete;
    CHttpEngine& operator=(const CHttpEngine&) = delete;

    // Binds host and port (0 picks a free port) without sharing the port with another program; returns
    // the bound port, or -1 on failure.
    int Bind(const std::string& host, int port);
    // Serves on the bound socket until Stop; returns false when serving could not start.
    bool Serve();
    // Safe from any thread. Takes no new connection, closes those waiting for a request, lets the
    // requests being answered finish (for at most a few seconds); Serve then returns. Before Serve, it
    // makes Serve return at once.
    void Stop();
    bool IsRunning() const;
    // Connections open now.
    std::size_t OpenConnections() const;

private:
    class CImpl;
    std::unique_ptr<CImpl> m_pImpl;
};

} // namespace folioquest
