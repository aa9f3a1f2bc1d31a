// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The real book server on a loopback port over a catalogue a benchmark fills, served from its own thread.
#include "TempDir.h"
#include "service/ServiceSettings.h"

#include "BookServer.h"
#include "CatalogueBuilder.h"
#include "CataloguePool.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace appbench {

inline const std::string kBenchAccessCode = "BenchAccessCode0123456789abcde";

class BenchBookServer
{
public:
    // fill adds the stores and books; the catalogue is finished after it.
    explicit BenchBookServer(const std::function<void(folioquest::CCatalogueBuilder&)>& fill)
    {
        const auto path = m_dir / "catalogue.sqlite";
        {
            folioquest::CCatalogueBuilder builder(path, "bench", "1");
            fill(builder);
            builder.Finish();
        }
        m_pPool = std::make_unique<folioquest::CCataloguePool>(path);
        m_pServer = std::make_unique<folioquest::CBookServer>(
            *m_pPool, folioquest::BookServerSettings { kBenchAccessCode, {}, {} });
        m_nPort = m_pServer->Bind("127.0.0.1", 0);
        m_thread = std::thread([this] { m_pServer->Serve(); });
        for (int i = 0; i < 1000 && !m_pServer->IsRunning(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~BenchBookServer()
    {
        m_pServer->Stop();
        m_thread.join();
    }
    BenchBookServer(const BenchBookServer&) = delete;
    BenchBookServer& operator=(const BenchBookServer&) = delete;

    folioquest::ServiceSettings Settings() const
    {
        folioquest::ServiceSettings settings;
        settings.baseAddress = "http://127.0.0.1:" + std::to_string(m_nPort);
        settings.accessCode = kBenchAccessCode;
        return settings;
    }

private:
    TempDir m_dir;
    std::unique_ptr<folioquest::CCataloguePool> m_pPool;
    std::unique_ptr<folioquest::CBookServer> m_pServer;
    int m_nPort = 0;
    std::thread m_thread;
};

} // namespace appbench
