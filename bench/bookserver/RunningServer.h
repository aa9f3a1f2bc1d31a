// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A book server on a loopback port over one catalogue, serving on its own thread for as long as it
// lives.
#include "RunningBookServer.h"
#include "bookserver/catalogue/CataloguePool.h"

#include <filesystem>
#include <utility>

struct RunningServer
{
    RunningServer(const std::filesystem::path& catalogue, folioquest::BookServerSettings settings)
        : pool(catalogue)
        , server(pool, std::move(settings))
        , port(server.Port())
    {
    }
    folioquest::CCataloguePool pool;
    CRunningBookServer server;
    int port = 0;
};
