// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A loopback client that sends bytes exactly as given and reads what the server sends back, for tests of
// the server's connections: answers byte for byte, half-sent requests, idle connections, closes.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

class CRawClient
{
public:
    // source: a loopback address to connect from (127.0.0.2, …); empty: the system's choice.
    explicit CRawClient(int port, const char* source = nullptr)
    {
        m_nSocket = ::socket(AF_INET, SOCK_STREAM, 0);
        if (source && m_nSocket >= 0) {
            sockaddr_in local {};
            local.sin_family = AF_INET;
            ::inet_pton(AF_INET, source, &local.sin_addr);
            if (::bind(m_nSocket, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) != 0) {
                ::close(m_nSocket);
                m_nSocket = -1;
                return;
            }
        }
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (m_nSocket >= 0
            && ::connect(m_nSocket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
            ::close(m_nSocket);
            m_nSocket = -1;
        }
    }
    ~CRawClient()
    {
        if (m_nSocket >= 0)
            ::close(m_nSocket);
    }
    CRawClient(const CRawClient&) = delete;
    CRawClient& operator=(const CRawClient&) = delete;

    bool IsConnected() const { return m_nSocket >= 0; }

    bool Send(std::string_view bytes)
    {
        while (!bytes.empty()) {
            const ssize_t sent = ::send(m_nSocket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent <= 0)
                return false;
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
        return true;
    }

    // One whole answer: its head and the body its Content-Length gives (none for an answer to HEAD).
    // Empty when the server closes first or the time is up.
    std::string ReadAnswer(bool bHead = false, std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            if (const std::size_t end = m_strReceived.find("\r\n\r\n"); end != std::string::npos) {
                std::size_t length = 0;
                const std::string head = m_strReceived.substr(0, end + 4);
                if (const std::size_t field = head.find("\r\nContent-Length: ");
                    field != std::string::npos && !bHead)
                    length = std::stoul(head.substr(field + 18));
                if (m_strReceived.size() >= head.size() + length) {
                    std::string answer = m_strReceived.substr(0, head.size() + length);
                    m_strReceived.erase(0, answer.size());
                    return answer;
                }
            }
            if (!Receive(deadline))
                return {};
        }
    }

    // Everything the server sends until it closes the connection; nothing when it is still open when
    // the time is up.
    std::optional<std::string> ReadUntilClosed(std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (Receive(deadline)) { }
        if (!m_bClosed)
            return std::nullopt;
        std::string rest = std::move(m_strReceived);
        m_strReceived.clear();
        return rest;
    }

private:
    // Waits for bytes until the deadline; false when none came or the server closed.
    bool Receive(std::chrono::steady_clock::time_point deadline)
    {
        if (m_bClosed)
            return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd pending { m_nSocket, POLLIN, 0 };
        if (left.count() <= 0 || ::poll(&pending, 1, static_cast<int>(left.count())) <= 0)
            return false;
        char chunk[16384];
        const ssize_t got = ::recv(m_nSocket, chunk, sizeof chunk, 0);
        if (got <= 0) {
            m_bClosed = true;
            return false;
        }
        m_strReceived.append(chunk, static_cast<std::size_t>(got));
        return true;
    }

    int m_nSocket = -1;
    std::string m_strReceived;
    bool m_bClosed = false;
};
