// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A loopback HTTP server inside a test, on an ephemeral port and a thread of its own, answering every
// GET with the handler the test has set for its path. An answer can be held open until the test
// releases it, so that a download is certainly in flight while the test acts.
#include "service/ServiceSettings.h"

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

class CScriptedServer
{
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    struct Seen
    {
        std::string path;
        std::multimap<std::string, std::string> params;
        std::string Param(const std::string& key) const
        {
            const auto it = params.find(key);
            return it == params.end() ? std::string() : it->second;
        }
    };

    // Held answers give up after this long, so that a faulty test ends instead of hanging.
    static constexpr std::chrono::seconds kHoldBound { 60 };

    CScriptedServer()
    {
        m_server.Get(
            ".*", [this](const httplib::Request& req, httplib::Response& res) { Dispatch(req, res); });
        m_nPort = m_server.bind_to_any_port("127.0.0.1");
        if (m_nPort <= 0)
            throw std::runtime_error("cannot bind a loopback port");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        for (int i = 0; i < 2000 && !m_server.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~CScriptedServer()
    {
        {
            std::lock_guard lock(m_mutex);
            m_bStopping = true;
        }
        m_cv.notify_all();
        m_server.stop();
        m_thread.join();
    }
    CScriptedServer(const CScriptedServer&) = delete;
    CScriptedServer& operator=(const CScriptedServer&) = delete;

    std::string Base() const { return "http://127.0.0.1:" + std::to_string(m_nPort); }
    std::string Address(const std::string& path) const { return Base() + path; }
    folioquest::ServiceSettings Settings() const
    {
        folioquest::ServiceSettings settings;
        settings.baseAddress = Base();
        settings.accessCode = "ScriptedAccess";
        return settings;
    }

    // Answers requests for `path` from now on; a path without a handler gets 404.
    void On(const std::string& path, Handler handler)
    {
        std::lock_guard lock(m_mutex);
        m_handlers[path] = std::move(handler);
    }

    std::vector<Seen> Requests() const
    {
        std::lock_guard lock(m_mutex);
        return m_arrSeen;
    }
    std::vector<Seen> Requests(const std::string& path) const
    {
        std::vector<Seen> arrFound;
        for (Seen& seen : Requests())
            if (seen.path == path)
                arrFound.push_back(std::move(seen));
        return arrFound;
    }

    // Answers now waiting at a gate.
    int Held(const std::string& gate = {}) const
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_gates.find(gate);
        return it == m_gates.end() ? 0 : it->second.nHeld;
    }
    // Every answer waiting at the gate goes on; later ones wait again.
    void Release(const std::string& gate = {})
    {
        {
            std::lock_guard lock(m_mutex);
            ++m_gates[gate].nReleases;
        }
        m_cv.notify_all();
    }

    // Inside a handler: waits at the gate until the test releases it. False when the server stops first.
    bool Hold(const std::string& gate = {})
    {
        std::unique_lock lock(m_mutex);
        const unsigned nEntry = m_gates[gate].nReleases;
        ++m_gates[gate].nHeld;
        m_cv.notify_all();
        const bool bReleased = m_cv.wait_for(lock, kHoldBound, [&] {
            return m_bStopping || m_gates[gate].nReleases != nEntry;
        }) && !m_bStopping;
        --m_gates[gate].nHeld;
        return bReleased;
    }

    // An answer of `body` with its length announced: the first nBefore bytes at once, then, once the gate
    // is released, the rest (bComplete) or a closed connection.
    void HeldBody(httplib::Response& res, const std::string& body, std::size_t nBefore,
        const std::string& gate = {}, bool bComplete = true, const char* pszType = "text/xml")
    {
        auto pBody = std::make_shared<const std::string>(body);
        res.set_content_provider(pBody->size(), pszType,
            [this, pBody, nBefore, gate, bComplete](
                std::size_t nOffset, std::size_t, httplib::DataSink& sink) {
                if (nOffset < nBefore)
                    return sink.write(pBody->data() + nOffset, nBefore - nOffset);
                if (!Hold(gate) || !bComplete)
                    return false;
                return sink.write(pBody->data() + nOffset, pBody->size() - nOffset);
            });
    }

    // Handlers for common answers.
    static Handler Document(std::string body, const char* pszType = "text/xml")
    {
        return [body = std::move(body), pszType](
                   const httplib::Request&, httplib::Response& res) { res.set_content(body, pszType); };
    }
    static Handler Status(int nStatus, std::string body = "<results><message>failed</message></results>")
    {
        return [nStatus, body = std::move(body)](const httplib::Request&, httplib::Response& res) {
            res.status = nStatus;
            res.set_content(body, "text/xml");
        };
    }
    // Announces the whole body, sends its first nSent bytes and closes the connection.
    static Handler Truncated(std::string body, std::size_t nSent)
    {
        return [body = std::move(body), nSent](const httplib::Request&, httplib::Response& res) {
            auto pBody = std::make_shared<const std::string>(body);
            res.set_content_provider(pBody->size(), "text/xml",
                [pBody, nSent](std::size_t nOffset, std::size_t, httplib::DataSink& sink) {
                    return nOffset < nSent && sink.write(pBody->data() + nOffset, nSent - nOffset);
                });
        };
    }
    // A body that never ends (chunked), or one announced as nAnnounced bytes (1.5 GB, say): spaces in 64 KB
    // pieces, a little slower than the network could take them, until the client goes away.
    static Handler Endless(std::size_t nAnnounced = 0, const char* pszType = "text/xml")
    {
        return [nAnnounced, pszType](const httplib::Request&, httplib::Response& res) {
            const auto provide = [](httplib::DataSink& sink) {
                static const std::string strPiece(64 * 1024, ' ');
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return sink.write(strPiece.data(), strPiece.size());
            };
            if (nAnnounced == 0)
                res.set_chunked_content_provider(
                    pszType, [provide](std::size_t, httplib::DataSink& sink) { return provide(sink); });
            else
                res.set_content_provider(nAnnounced, pszType,
                    [provide](std::size_t, std::size_t, httplib::DataSink& sink) { return provide(sink); });
        };
    }
    static Handler Redirect(std::string address)
    {
        return [address = std::move(address)](
                   const httplib::Request&, httplib::Response& res) { res.set_redirect(address); };
    }
    Handler HeldDocument(std::string body, std::size_t nBefore, std::string gate = {}, bool bComplete = true,
        const char* pszType = "text/xml")
    {
        return [this, body = std::move(body), nBefore, gate = std::move(gate), bComplete, pszType](
                   const httplib::Request&, httplib::Response& res) {
            HeldBody(res, body, nBefore, gate, bComplete, pszType);
        };
    }

private:
    void Dispatch(const httplib::Request& req, httplib::Response& res)
    {
        Handler handler;
        {
            std::lock_guard lock(m_mutex);
            m_arrSeen.push_back(Seen { req.path, { req.params.begin(), req.params.end() } });
            const auto it = m_handlers.find(req.path);
            if (it != m_handlers.end())
                handler = it->second;
        }
        if (handler)
            handler(req, res);
        else
            res.status = 404;
    }

    httplib::Server m_server;
    int m_nPort = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::map<std::string, Handler> m_handlers;
    std::vector<Seen> m_arrSeen;
    struct Gate
    {
        int nHeld = 0;
        unsigned nReleases = 0;
    };
    std::map<std::string, Gate> m_gates;
    bool m_bStopping = false;
};
