// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/platform/ShutdownSignals.h"

#include <QSocketNotifier>

#if defined(Q_OS_UNIX)
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = { SIGTERM, SIGINT, SIGHUP };

// The handler may only write to a descriptor; the notifier reads it on the interface thread.
int g_fds[2] = { -1, -1 };

extern "C" void OnShutdownSignal(int)
{
    // The program ends the usual way on the first stop signal; a second one ends it at once, whatever
    // it is doing then (a save that hangs, a box nobody closes).
    struct sigaction standard = {};
    standard.sa_handler = SIG_DFL;
    for (int nSignal : kSignals)
        ::sigaction(nSignal, &standard, nullptr);
    const char byte = 1;
    [[maybe_unused]] const ssize_t nWritten = ::write(g_fds[0], &byte, 1);
}

} // namespace

CShutdownSignals::CShutdownSignals(QObject* pParent)
    : QObject(pParent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_fds) != 0)
        return;
    m_pNotifier = new QSocketNotifier(g_fds[1], QSocketNotifier::Read, this);
    connect(m_pNotifier, &QSocketNotifier::activated, this, &CShutdownSignals::OnReadable);
    struct sigaction action = {};
    action.sa_handler = OnShutdownSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int nSignal : kSignals)
        ::sigaction(nSignal, &action, nullptr);
}

CShutdownSignals::~CShutdownSignals()
{
    if (m_pNotifier == nullptr)
        return;
    for (int nSignal : kSignals)
        ::signal(nSignal, SIG_DFL);
    delete m_pNotifier;
    ::close(g_fds[0]);
    ::close(g_fds[1]);
    g_fds[0] = g_fds[1] = -1;
}

void CShutdownSignals::OnReadable()
{
    char buffer[16];
    [[maybe_unused]] const ssize_t nRead = ::read(g_fds[1], buffer, sizeof buffer);
    emit requested();
}

#else

CShutdownSignals::CShutdownSignals(QObject* pParent)
    : QObject(pParent)
{
}

CShutdownSignals::~CShutdownSignals() = default;

void CShutdownSignals::OnReadable() { }

#endif
