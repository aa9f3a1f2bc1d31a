// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A book server on a loopback port over one catalogue, serving on its own thread for as long as it
// lives.
#include "bookserver/answers/BookServer.h"
#include "bookserver/catalogue/CataloguePool.h"

#include <chrono>
#include <filesystem>
#include <thread>
#include <utility>

struct RunningServer
{
    RunningServer(const std::filesystem::path& catalogue, folioquest::BookServerSettings settings)
        : pool(catalogue)
        , server(pool, std::move(settings))
    {
        port = server.Bind("127.0.0.1", 0);
        thread = std::thread([this] { server.Serve(); });
        while (!server.IsRunning())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~RunningServer()
    {
        server.Stop();
        thread.join();
    }
    folioquest::CCataloguePool pool;
    folioquest::CBookServer server;
    int port = 0;
    std::thread thread;
};
