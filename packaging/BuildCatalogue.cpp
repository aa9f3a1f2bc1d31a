// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// Builds the book server's catalogue of shipped textbooks, covers included, into the file named on the
// command line, so that an installed server opens it at once instead of building it on first start.
// Used while building the package; not installed.
#include "bookserver/covers/CoverRenderer.h"
#include "bookserver/covers/OffscreenGui.h"
#include "bookserver/import/CatalogueSources.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>

int main(int argc, char** argv)
{
    using namespace folioquest;
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " CATALOGUE\n";
        return 2;
    }
    const std::filesystem::path target = argv[1];

    // Covers are set in type, which needs a QGuiApplication; no screen is used.
    const COffscreenGui gui(argv[0]);

    try {
        // A file left from an earlier build may hold older data: always start afresh.
        std::filesystem::remove(target);
        std::cout << EnsureCatalogue(target, std::nullopt, &CCoverRenderer::RenderJpeg) << '\n';
        return ReadCatalogueStamp(target).kind == "shipped" ? 0 : 1;
    } catch (const std::exception& error) {
        std::cerr << argv[0] << ": " << error.what() << '\n';
        return 1;
    }
}
