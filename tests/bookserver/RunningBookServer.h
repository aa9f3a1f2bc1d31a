// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The book server's answers on an engine of their own on a loopback port, served from a thread of its
// own for as long as it lives: the program's serving, for tests and benchmarks.
#include "bookserver/answers/BookServer.h"
#include "bookserver/http/HttpEngine.h"

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <utility>

class CRunningBookServer
{
public:
    CRunningBookServer(folioquest::CCataloguePool& catalogue, folioquest::BookServerSettings settings,
        folioquest::HttpLimits limits = {})
        : m_server(catalogue, std::move(settings))
        , m_engine(m_server.Handlers(), limits, folioquest::kBookServerWorkerThreads)
    {
        m_nPort = m_engine.Bind("127.0.0.1", 0);
        if (m_nPort <= 0)
            throw std::runtime_error("cannot bind a loopback port");
        m_server.SetListeningAddress("127.0.0.1", m_nPort);
        m_server.SetConnectionCount([this] { return m_engine.OpenConnections(); });
        m_thread = std::thread([this] {
            m_bServed = m_engine.Serve();
            m_bDone = true;
        });
        while (!m_engine.IsRunning() && !m_bDone)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~CRunningBookServer() { Stop(); }
    CRunningBookServer(const CRunningBookServer&) = delete;
    CRunningBookServer& operator=(const CRunningBookServer&) = delete;

    // Returns once the engine has stopped serving.
    void Stop()
    {
        m_engine.Stop();
        if (m_thread.joinable())
            m_thread.join();
    }

    int Port() const { return m_nPort; }
    // Whether serving ended without an error; read after Stop.
    bool Served() const { return m_bServed; }
    folioquest::CHttpEngine& Engine() { return m_engine; }

private:
    folioquest::CBookServer m_server;
    folioquest::CHttpEngine m_engine; // after the answers: its threads stop before the answers go
    int m_nPort = 0;
    std::atomic<bool> m_bServed { false };
    std::atomic<bool> m_bDone { false };
    std::thread m_thread;
};
