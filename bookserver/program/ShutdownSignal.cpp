// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bookserver/program/ShutdownSignal.h"

#ifdef _WIN32
#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>
#else
#include <signal.h>
#include <unistd.h>
#endif

namespace folioquest {

#ifdef _WIN32

namespace {
std::atomic<bool> g_bShutdown { false };
extern "C" void NoteSignal(int)
{
    g_bShutdown = true;
}
} // namespace

void PrepareShutdownSignals()
{
    std::signal(SIGINT, NoteSignal);
    std::signal(SIGTERM, NoteSignal);
}

void WaitForShutdownSignal()
{
    while (!g_bShutdown)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

void RequestShutdown()
{
    g_bShutdown = true;
}

#else

namespace {
sigset_t ShutdownSet()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}
} // namespace

void PrepareShutdownSignals()
{
    const sigset_t set = ShutdownSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    // A peer that hangs up mid-answer must not end the process.
    signal(SIGPIPE, SIG_IGN);
}

void WaitForShutdownSignal()
{
    const sigset_t set = ShutdownSet();
    int received = 0;
    while (sigwait(&set, &received) != 0) { }
}

// Every thread blocks the signal, so it stays pending until the waiter takes it.
void RequestShutdown()
{
    kill(getpid(), SIGTERM);
}

#endif

} // namespace folioquest
