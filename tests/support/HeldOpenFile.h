// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A file whose reader waits until the test hands over its bytes: a named pipe. It holds a load open
// in the middle of reading its file, so that a test can act while the load is certainly under way.
// POSIX only; callers skip where _WIN32 is defined.
#ifndef _WIN32
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

class HeldOpenFile
{
public:
    explicit HeldOpenFile(std::filesystem::path path)
        : m_path(std::move(path))
    {
        m_bMade = ::mkfifo(m_path.c_str(), 0600) == 0;
    }
    ~HeldOpenFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
    }
    HeldOpenFile(const HeldOpenFile&) = delete;
    HeldOpenFile& operator=(const HeldOpenFile&) = delete;

    const std::filesystem::path& Path() const { return m_path; }

    // Waits, up to the bound, until a reader has opened the file; true once one has. The reader then
    // waits for the bytes.
    bool WaitForReader(std::chrono::milliseconds bound = std::chrono::seconds(10))
    {
        const auto end = std::chrono::steady_clock::now() + bound;
        while (m_bMade && m_fd < 0) {
            // Opening the writing end without waiting succeeds only while a reader has the file open.
            m_fd = ::open(m_path.c_str(), O_WRONLY | O_NONBLOCK);
            if (m_fd >= 0 || errno != ENXIO || std::chrono::steady_clock::now() > end)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return m_fd >= 0;
    }

    // Hands the reader all of `bytes`, then the end of the file; first waits for a reader, without a
    // bound, if WaitForReader saw none.
    bool Release(std::string_view bytes)
    {
        if (m_fd < 0 && m_bMade)
            m_fd = ::open(m_path.c_str(), O_WRONLY);
        if (m_fd < 0)
            return false;
        ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) & ~O_NONBLOCK);
        bool bWritten = true;
        while (bWritten && !bytes.empty()) {
            const ssize_t nWritten = ::write(m_fd, bytes.data(), bytes.size());
            bWritten = nWritten > 0;
            if (bWritten)
                bytes.remove_prefix(static_cast<std::size_t>(nWritten));
        }
        ::close(m_fd);
        m_fd = -1;
        return bWritten;
    }

private:
    std::filesystem::path m_path;
    bool m_bMade = false;
    int m_fd = -1;
};
#endif
