// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The book service's answers: keyword search, book details, covers, store pages and the status page over
// a read-only catalogue, handed to an HTTP engine as its handlers. Answers that need no waiting (a kept
// search, a wrong access code) are given on the engine's event loop; the catalogue and the offers are read on
// its worker threads.
#include "bookserver/catalogue/BookRecords.h"
#include "bookserver/http/HttpEngine.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace folioquest {

class CCataloguePool;
class COfferSource;

// The engine that serves the answers takes this many worker threads; stores of offers size their
// connections to it.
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
    // The status page at "/" is made at most this often; in between, the last one is answered.
    std::chrono::milliseconds statusPageLife { 1000 };
};

class CBookServer
{
public:
    CBookServer(CCataloguePool& catalogue, BookServerSettings settings);
    ~CBookServer();
    CBookServer(const CBookServer&) = delete;
    CBookServer& operator=(const CBookServer&) = delete;

    // The handlers an engine answers with. The server outlives every engine it hands them to.
    HttpHandlers Handlers();
    // Where the engine listens (host as bound, the bound port): documents name this address when a
    // request's Host field cannot be used. Called before the engine serves.
    void SetListeningAddress(const std::string& host, int port);
    // How many connections the engine has open, for the status page at "/". Called before the engine
    // serves; without it the page does not count them.
    void SetConnectionCount(std::function<std::size_t()> count);

    // Query text as a log shows it: every auth_code value replaced, control characters escaped.
    static std::string RedactedQuery(const std::multimap<std::string, std::string>& params);

private:
    class CImpl;
    std::unique_ptr<CImpl> m_pImpl;
};

} // namespace folioquest
