// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A book server on an ephemeral loopback port over the fixture catalogue, serving on its own thread,
// with a client that saves answers to files the way the Folioquest client does.
#include "FixtureCatalogue.h"
#include "RunningBookServer.h"
#include "TempDir.h"
#include "bookserver/catalogue/CataloguePool.h"
#include "bookserver/offers/SqliteOfferStore.h"
#include "service/RequestAddress.h"

#include <httplib.h>

#include <chrono>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

inline const std::string kTestAccessCode = "TestAccess0123456789abcdefABCD";

class CServerHarness
{
public:
    // bWithFeeds: offers of store feeds are served from beside the catalogue, as the program does.
    // pOffers (not owned) serves them instead; catalogue: a catalogue file to copy instead of the fixture.
    explicit CServerHarness(folioquest::CoverRenderer renderMissingCover = {}, bool bWithFeeds = false,
        folioquest::COfferSource* pOffers = nullptr, const std::filesystem::path& catalogue = {})
    {
        if (catalogue.empty())
            fixture::BuildFixtureCatalogue(m_dir / "catalogue.sqlite");
        else
            std::filesystem::copy_file(catalogue, m_dir / "catalogue.sqlite");
        if (bWithFeeds)
            m_pOffers = std::make_unique<folioquest::CSqliteOfferStore>(
                folioquest::OfferStorePathFor(m_dir / "catalogue.sqlite"));
        m_pPool = std::make_unique<folioquest::CCataloguePool>(m_dir / "catalogue.sqlite");
        folioquest::BookServerSettings settings;
        settings.accessCode = kTestAccessCode;
        settings.requestLog = [this](std::string_view line) {
            std::lock_guard lock(m_logMutex);
            m_arrLog.emplace_back(line);
        };
        settings.renderMissingCover = std::move(renderMissingCover);
        settings.offerSource = pOffers ? pOffers : m_pOffers.get();
        m_pServer = std::make_unique<CRunningBookServer>(*m_pPool, std::move(settings));
        m_nPort = m_pServer->Port();
    }

    int Port() const { return m_nPort; }
    std::filesystem::path CataloguePath() const { return m_dir / "catalogue.sqlite"; }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(m_nPort); }
    folioquest::ServiceSettings Settings(const std::string& accessCode = kTestAccessCode) const
    {
        folioquest::ServiceSettings settings;
        settings.baseAddress = Base();
        settings.accessCode = accessCode;
        return settings;
    }

    // GET of an absolute address on this server.
    httplib::Result Get(const std::string& address) const
    {
        httplib::Client client("127.0.0.1", m_nPort);
        client.set_read_timeout(std::chrono::seconds(10));
        const std::string base = Base();
        return client.Get(address.rfind(base, 0) == 0 ? address.substr(base.size()) : address);
    }

    // Downloads an address into a file of the working folder and returns the file's path.
    std::string Download(const std::string& address, const std::string& fileName) const
    {
        const auto result = Get(address);
        if (!result)
            throw std::runtime_error("no answer for " + address);
        const auto path = m_dir / fileName;
        std::ofstream(path, std::ios::binary) << result->body;
        return path.string();
    }

    std::vector<std::string> Log()
    {
        std::lock_guard lock(m_logMutex);
        return m_arrLog;
    }

    // How many GET requests of path the server has answered. The log line of an answer is written after
    // it went out: a client that read it waits for the count with AnsweredAtLeast.
    std::size_t Answered(const std::string& path)
    {
        std::size_t nCount = 0;
        for (const std::string& line : Log())
            nCount += line.find("\"GET " + path) != std::string::npos;
        return nCount;
    }

    // How many GET requests of path the server has answered, once it logged at least nAtLeast of them
    // (or a few seconds went by).
    std::size_t AnsweredAtLeast(const std::string& path, std::size_t nAtLeast)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        std::size_t nCount = Answered(path);
        while (nCount < nAtLeast && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            nCount = Answered(path);
        }
        return nCount;
    }

private:
    TempDir m_dir;
    std::unique_ptr<folioquest::CCataloguePool> m_pPool;
    std::unique_ptr<folioquest::CSqliteOfferStore> m_pOffers;
    std::mutex m_logMutex;
    std::vector<std::string> m_arrLog;
    std::unique_ptr<CRunningBookServer> m_pServer; // after what its answers use: it stops first
    int m_nPort = 0;
};
