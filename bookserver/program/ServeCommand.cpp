// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bookserver/program/ServeCommand.h"

#include "bookserver/answers/AccessCode.h"
#include "bookserver/answers/BookServer.h"
#include "bookserver/catalogue/CataloguePool.h"
#include "bookserver/covers/CoverRenderer.h"
#include "bookserver/covers/OffscreenGui.h"
#include "bookserver/http/HttpEngine.h"
#include "bookserver/http/OpenFileLimit.h"
#include "bookserver/import/CatalogueSources.h"
#include "bookserver/offers/OfferDatabase.h"
#include "bookserver/offers/OfferStores.h"
#include "bookserver/program/CommandWords.h"
#include "bookserver/program/ServerOptions.h"
#include "bookserver/program/ShutdownSignal.h"

#include "service/UtcTime.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <ostream>
#include <thread>

namespace folioquest {

namespace {

// Every connection is an open file; this many are kept back for the catalogue, the offers and the
// program.
constexpr std::uint64_t kFilesKeptBack = 256;

// Writes whole lines to the log, each with its time, from any thread.
class CServeLog
{
public:
    explicit CServeLog(std::ostream& err)
        : m_err(err)
    {
    }
    void Line(std::string_view line)
    {
        const std::string time = UtcTimeText(std::chrono::system_clock::now());
        std::lock_guard lock(m_mutex);
        m_err << time << ' ' << line << '\n';
        m_err.flush();
    }
    // One of the server's own notes.
    void Note(std::string_view note) { Line("folioquest-bookserver: " + std::string(note)); }

private:
    std::ostream& m_err;
    std::mutex m_mutex;
};

// The limits as given, with no more connections than the open-file limit leaves room for.
HttpLimits LimitsWithinOpenFiles(HttpLimits limits, CServeLog& log)
{
    if (const std::uint64_t files = RaiseOpenFileLimit(); files > 0) {
        const std::uint64_t most = files > kFilesKeptBack ? files - kFilesKeptBack : 1;
        if (limits.maxConnections > most) {
            limits.maxConnections = static_cast<std::size_t>(most);
            log.Note("at most " + std::to_string(most) + " connections at once (the open-file limit is "
                + std::to_string(files) + ")");
        }
    }
    return limits;
}

} // namespace

int RunServe(
    const std::vector<std::string>& arguments, char* programPath, std::ostream& out, std::ostream& err)
{
    const ParsedOptions parsed = ParseServerOptions(arguments);
    if (!parsed.error.empty())
        return UsageMistake(err, parsed.error, ServerUsage());
    const ServerOptions& options = parsed.options;
    if (options.help) {
        out << ServerUsage();
        return 0;
    }

    const COffscreenGui gui(programPath);
    CServeLog log(err);
    try {
        const std::string done
            = EnsureCatalogue(options.cataloguePath, options.syntheticBooks, &CCoverRenderer::RenderJpeg);
        if (!done.empty())
            log.Note(done);

        CCataloguePool catalogue(options.cataloguePath);
        // PostgreSQL is connected to on first use, so the server starts (and searches) while the database
        // is away.
        const std::unique_ptr<COfferSource> feedOffers = OpenOfferStore(
            options.cataloguePath, options.offers, options.offersRead, kBookServerWorkerThreads);
        if (!options.offers.empty())
            log.Note("offers from "
                + RedactedConnectionString(options.offersRead.empty() ? options.offers : options.offersRead));
        BookServerSettings settings;
        settings.accessCode = AccessCodeFromEnvironment();
        settings.renderMissingCover = &CCoverRenderer::RenderJpeg;
        settings.offerSource = feedOffers.get();
        if (!options.quiet)
            settings.requestLog = [&log](std::string_view line) { log.Line(line); };
        CBookServer server(catalogue, std::move(settings));
        // After the answers: the engine's threads stop before what they use goes.
        CHttpEngine engine(
            server.Handlers(), LimitsWithinOpenFiles(options.limits, log), kBookServerWorkerThreads);

        const int port = engine.Bind(options.bindAddress, options.port);
        if (port <= 0) {
            log.Note("cannot listen on " + options.bindAddress + " port " + std::to_string(options.port));
            return 1;
        }
        server.SetListeningAddress(options.bindAddress, port);
        server.SetConnectionCount([&engine] { return engine.OpenConnections(); });
        const bool ipv6 = options.bindAddress.find(':') != std::string::npos;
        out << "listening on http://" << (ipv6 ? "[" + options.bindAddress + "]" : options.bindAddress) << ":"
            << port << std::endl;

        // Requests are served on a thread of their own; this one waits for the signal, then stops the
        // engine and outlives everything that touches it.
        bool served = true;
        std::thread serving([&engine, &served] {
            served = engine.Serve();
            RequestShutdown();
        });
        WaitForShutdownSignal();
        engine.Stop();
        serving.join();
        if (!served) {
            log.Note("serving stopped with an error");
            return 1;
        }
        return 0;
    } catch (const std::exception& error) {
        log.Note(error.what());
        return 1;
    }
}

} // namespace folioquest
