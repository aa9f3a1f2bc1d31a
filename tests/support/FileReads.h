// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Waits for a program to have read a file: inotify's "closed without writing" on it.
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <string>

// Waits (bounded) until the file `name` in the folder nInotify watches has been opened and closed again
// without writing.
inline bool WaitForRead(int nInotify, const std::string& name, int nTimeoutMs)
{
    alignas(inotify_event) char buffer[4096];
    for (int nWaited = 0; nWaited < nTimeoutMs; nWaited += 50) {
        pollfd fd { nInotify, POLLIN, 0 };
        if (poll(&fd, 1, 50) <= 0)
            continue;
        const ssize_t nGot = read(nInotify, buffer, sizeof buffer);
        for (ssize_t nAt = 0; nAt < nGot;) {
            const auto* pEvent = reinterpret_cast<const inotify_event*>(buffer + nAt);
            if ((pEvent->mask & IN_CLOSE_NOWRITE) && pEvent->len > 0 && name == pEvent->name)
                return true;
            nAt += ssize_t(sizeof(inotify_event) + pEvent->len);
        }
    }
    return false;
}
