// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// folioquest-bookserver: the local book service the Folioquest client talks to.
#include "bookserver/answers/AccessCode.h"
#include "bookserver/answers/BookServer.h"
#include "bookserver/catalogue/Catalogue.h"
#include "bookserver/catalogue/CataloguePool.h"
#include "bookserver/covers/CoverRenderer.h"
#include "bookserver/http/OpenFileLimit.h"
#include "bookserver/import/BackgroundPriority.h"
#include "bookserver/import/CatalogueImport.h"
#include "bookserver/import/CatalogueSources.h"
#include "bookserver/import/FeedImport.h"
#include "bookserver/offers/OfferStores.h"
#include "bookserver/offers/PostgresOfferStore.h"
#include "bookserver/program/ServerOptions.h"
#include "bookserver/program/ShutdownSignal.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <iostream>
#include <mutex>
#include <thread>

int main(int argc, char** argv)
{
    using namespace folioquest;
    PrepareShutdownSignals();
    PrepareSqlite();

    if (argc > 1 && std::string_view(argv[1]) == "import-offers") {
        // A running server beside the import keeps answering at its usual pace.
        RunAtBackgroundPriority();
        return RunImportOffers(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr);
    }
    if (argc > 1 && std::string_view(argv[1]) == "offers-init")
        return RunOffersInit(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr);
    if (argc > 1 && std::string_view(argv[1]) == "build-catalogue") {
        // The shipped textbooks' covers are set in type, which needs a QGuiApplication; no screen is used.
        RunAtBackgroundPriority();
        qputenv("QT_QPA_PLATFORM", "offscreen");
        int qtArgc = 1;
        char* qtArgv[] = { argv[0], nullptr };
        QGuiApplication application(qtArgc, qtArgv);
        return RunBuildCatalogue(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr,
            &CCoverRenderer::RenderJpeg);
    }

    const ParsedOptions parsed = ParseServerOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::cerr << "folioquest-bookserver: " << parsed.error << "\n\n" << ServerUsage();
        return 2;
    }
    const ServerOptions& options = parsed.options;
    if (options.help) {
        std::cout << ServerUsage();
        return 0;
    }

    // Covers are drawn without a screen; the server never shows a window.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    char* qtArgv[] = { argv[0], nullptr };
    QGuiApplication application(qtArgc, qtArgv);

    try {
        const std::string done
            = EnsureCatalogue(options.cataloguePath, options.syntheticBooks, &CCoverRenderer::RenderJpeg);
        if (!done.empty())
            std::cerr << "folioquest-bookserver: " << done << "\n";

        CCataloguePool catalogue(options.cataloguePath);
        // PostgreSQL is connected to on first use, so the server starts (and searches) while the database
        // is away.
        const std::unique_ptr<COfferSource> feedOffers = OpenOfferStore(
            options.cataloguePath, options.offers, options.offersRead, kBookServerWorkerThreads);
        if (!options.offers.empty()) {
            std::cerr << "folioquest-bookserver: offers from "
                      << RedactedConnectionString(
                             options.offersRead.empty() ? options.offers : options.offersRead)
                      << "\n";
        }
        std::mutex logMutex;
        BookServerSettings settings;
        settings.limits = options.limits;
        // Every connection is an open file; the rest is for the catalogue, the offers and the program.
        constexpr std::uint64_t kFilesKeptBack = 256;
        if (const std::uint64_t files = RaiseOpenFileLimit(); files > 0) {
            const std::uint64_t most = files > kFilesKeptBack ? files - kFilesKeptBack : 1;
            if (settings.limits.maxConnections > most) {
                settings.limits.maxConnections = static_cast<std::size_t>(most);
                std::cerr << "folioquest-bookserver: at most " << most
                          << " connections at once (the open-file limit is " << files << ")\n";
            }
        }
        settings.accessCode = AccessCodeFromEnvironment();
        settings.renderMissingCover = &CCoverRenderer::RenderJpeg;
        settings.offerSource = feedOffers.get();
        if (!options.quiet)
            settings.requestLog = [&logMutex](std::string_view line) {
                std::lock_guard lock(logMutex);
                std::cerr << line << '\n';
            };
        CBookServer server(catalogue, std::move(settings));

        const int port = server.Bind(options.bindAddress, options.port);
        if (port <= 0) {
            std::cerr << "folioquest-bookserver: cannot listen on " << options.bindAddress << " port "
                      << options.port << "\n";
            return 1;
        }
        const bool ipv6 = options.bindAddress.find(':') != std::string::npos;
        std::cout << "listening on http://" << (ipv6 ? "[" + options.bindAddress + "]" : options.bindAddress)
                  << ":" << port << std::endl;

        // Requests are served on a thread of their own; this one waits for the signal, then stops the
        // server and outlives everything that touches it.
        bool served = true;
        std::thread serving([&server, &served] {
            served = server.Serve();
            RequestShutdown();
        });
        WaitForShutdownSignal();
        server.Stop();
        serving.join();
        if (!served) {
            std::cerr << "folioquest-bookserver: serving stopped with an error\n";
            return 1;
        }
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "folioquest-bookserver: " << error.what() << "\n";
        return 1;
    }
}
