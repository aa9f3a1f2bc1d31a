/*
 * Runs a callback on a detached thread once SIGINT or SIGTERM arrives. On Windows a handler sets a
 * flag that the thread polls; elsewhere the signals are blocked and the thread collects one with
 * sigwait. Either way the callback runs outside any signal handler, so it may lock and allocate.
 */
#include "ShutdownSignal.h"

#include <thread>

#ifdef _WIN32
#include <atomic>
#include <chrono>
#include <csignal>
#else
#include <signal.h>
#endif

namespace folioquest {

#ifdef _WIN32

namespace {
std::atomic<bool> g_bSignalled{false};
extern "C" void NoteSignal(int) { g_bSignalled = true; }
} // namespace

void PrepareShutdownSignals()
{
    std::signal(SIGINT, NoteSignal);
    std::signal(SIGTERM, NoteSignal);
}

void CallOnShutdownSignal(std::function<void()> onSignal)
{
    std::thread([onSignal = std::move(onSignal)] {
        while (!g_bSignalled)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        onSignal();
    }).detach();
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
    // Threads started later inherit this mask, so the signal stays pending until sigwait takes it
    // instead of ending the process.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    // A peer that hangs up mid-answer must not end the process.
    signal(SIGPIPE, SIG_IGN);
}

void CallOnShutdownSignal(std::function<void()> onSignal)
{
    std::thread([onSignal = std::move(onSignal)] {
        const sigset_t set = ShutdownSet();
        int received = 0;
        while (sigwait(&set, &received) != 0) {
        }
        onSignal();
    }).detach();
}

#endif

} // namespace folioquest
