// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// folioquest-bookserver: the local book service the Folioquest client talks to, and its commands.
#include "bookserver/catalogue/Catalogue.h"
#include "bookserver/covers/CoverRenderer.h"
#include "bookserver/covers/OffscreenGui.h"
#include "bookserver/import/BackgroundPriority.h"
#include "bookserver/program/BuildCatalogueCommand.h"
#include "bookserver/program/ImportOffersCommand.h"
#include "bookserver/program/OffersInitCommand.h"
#include "bookserver/program/ServeCommand.h"
#include "bookserver/program/ShutdownSignal.h"
#include "bookserver/program/StoreTermsCommand.h"

#include <iostream>
#include <string>
#include <string_view>
#include <vector>

int main(int argc, char** argv)
{
    using namespace folioquest;
    PrepareShutdownSignals();
    PrepareSqlite();

    const std::string_view command = argc > 1 ? argv[1] : "";
    const auto afterCommand = [&] { return std::vector<std::string>(argv + 2, argv + argc); };
    if (command == "import-offers") {
        // A running server beside the import keeps answering at its usual pace.
        RunAtBackgroundPriority();
        return RunImportOffers(afterCommand(), std::cout, std::cerr);
    }
    if (command == "offers-init")
        return RunOffersInit(afterCommand(), std::cout, std::cerr);
    if (command == "store-terms")
        return RunStoreTerms(afterCommand(), std::cout, std::cerr);
    if (command == "build-catalogue") {
        RunAtBackgroundPriority();
        // The shipped textbooks' covers are set in type.
        const COffscreenGui gui(argv[0]);
        return RunBuildCatalogue(afterCommand(), std::cout, std::cerr, &CCoverRenderer::RenderJpeg);
    }
    return RunServe(std::vector<std::string>(argv + 1, argv + argc), argv[0], std::cout, std::cerr);
}
