// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The HTTP face of the book service: keyword search, book details, covers and store pages over a
// read-only catalogue. Answers that need no waiting (a kept search, a wrong access code) are given on
// the event loop; the catalogue and the offers are read on worker threads.
#include "bookserver/http/HttpEngine.h"
#include "bookserver/import/CatalogueSources.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace folioquest {

class CCataloguePool;
class COfferSource;

// Requests are answered on this many threads at once; stores of offers size their connections to it.
inline constexpr std::size_t kBookServerWorkerThreads = 16;

struct BookServerSettings
{
    std::string accessCode;
    // One line per request, the access code already redacted. Empty: no request log.
    std::function<void(std::string_view line)> requestLog;
    // Draws covers for books whose catalogue stores none (synthetic catalogues). Empty: those have no cover.
    CoverRenderer renderMissingCover;
    // Search result documents kept for repeated searches; 0 searches the catalogue every time.
    std::size_t searchCacheEntries = 4096;
    // Offers from store feeds, asked for every details request (the store answers for the feeds as they
    // are now); not owned. Null: shipped offers only.
    COfferSource* offerSource = nullptr;
    // Time limits, sizes and the number of connections one server takes.
    HttpLimits limits {};
};

class CBookServer
{
public:
    CBookServer(CCataloguePool& catalogue, BookServerSettings settings);
    ~CBookServer();
    CBookServer(const CBookServer&) = delete;
    CBookServer& operator=(const CBookServer&) = delete;

    // Binds host and port (0 picks a free port); returns the bound port, or -1 on failure.
    int Bind(const std::string& host, int port);
    // Serves on the bound socket until Stop; returns false when serving could not start.
    bool Serve();
    // Safe from any thread; Serve returns soon after, or at once if it has not started yet.
    void Stop();
    bool IsRunning() const;
    // Connections open now.
    std::size_t OpenConnections() const;

    // Query text as a log shows it: every auth_code value replaced, control characters escaped.
    static std::string RedactedQuery(const std::multimap<std::string, std::string>& params);

private:
    class CImpl;
    std::unique_ptr<CImpl> m_pImpl;
};

} // namespace folioquest
