// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs a program with arguments and extra environment, reading its standard output line by line and
// sending it signals (POSIX only; the program tests are skipped elsewhere).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

class CChildProcess
{
public:
    CChildProcess(const std::string& program, const std::vector<std::string>& arguments,
        const std::vector<std::string>& environment, const std::string& stderrFile = "/dev/null")
    {
        int out[2];
        if (pipe(out) != 0)
            return;
        m_nPid = fork();
        if (m_nPid == 0) {
            dup2(out[1], STDOUT_FILENO);
            const int err = open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (err >= 0)
                dup2(err, STDERR_FILENO);
            close(out[0]);
            close(out[1]);
            for (const auto& entry : environment)
                putenv(const_cast<char*>(entry.c_str()));
            std::vector<char*> argv { const_cast<char*>(program.c_str()) };
            for (const auto& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        close(out[1]);
        m_nOut = out[0];
    }
    ~CChildProcess()
    {
        if (m_nPid > 0 && !m_exitCode) {
            kill(m_nPid, SIGKILL);
            waitpid(m_nPid, nullptr, 0);
        }
        if (m_nOut >= 0)
            close(m_nOut);
    }
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    // The next line of standard output without its line feed; nothing on end of output or timeout.
    std::optional<std::string> ReadLine(std::chrono::seconds timeout = std::chrono::seconds(120))
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            if (const auto end = m_strBuffer.find('\n'); end != std::string::npos) {
                std::string line = m_strBuffer.substr(0, end);
                m_strBuffer.erase(0, end + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return std::nullopt;
            pollfd fd { m_nOut, POLLIN, 0 };
            if (poll(&fd, 1, static_cast<int>(left.count())) <= 0)
                return std::nullopt;
            char chunk[4096];
            const ssize_t got = read(m_nOut, chunk, sizeof chunk);
            if (got <= 0)
                return std::nullopt;
            m_strBuffer.append(chunk, static_cast<std::size_t>(got));
        }
    }

    // Everything left on standard output until the program closes it.
    std::string ReadRest()
    {
        std::string rest = m_strBuffer;
        m_strBuffer.clear();
        char chunk[4096];
        ssize_t got;
        while ((got = read(m_nOut, chunk, sizeof chunk)) > 0)
            rest.append(chunk, static_cast<std::size_t>(got));
        return rest;
    }

    void Signal(int signal) { kill(m_nPid, signal); }
    pid_t Pid() const { return m_nPid; }

    // Whether the program has not ended yet.
    bool Running()
    {
        if (m_exitCode)
            return false;
        int status = 0;
        if (waitpid(m_nPid, &status, WNOHANG) == 0)
            return true;
        m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return false;
    }

    // Exit code, -1 when it ended by a signal, -2 when it had to be killed after the timeout.
    int Wait(std::chrono::seconds timeout = std::chrono::seconds(60))
    {
        if (m_exitCode)
            return *m_exitCode;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        int status = 0;
        while (waitpid(m_nPid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(m_nPid, SIGKILL);
                waitpid(m_nPid, &status, 0);
                m_exitCode = -2;
                return -2;
            }
            poll(nullptr, 0, 10);
        }
        m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return *m_exitCode;
    }

private:
    pid_t m_nPid = -1;
    int m_nOut = -1;
    std::string m_strBuffer;
    std::optional<int> m_exitCode;
};
