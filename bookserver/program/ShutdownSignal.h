// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The platform part of stopping on Ctrl+C or a termination request.

namespace folioquest {

// Call first thing in main, before any thread starts, so that the signals reach only the waiter.
void PrepareShutdownSignals();

// Blocks until SIGINT or SIGTERM arrives or RequestShutdown is called.
void WaitForShutdownSignal();

// Ends WaitForShutdownSignal from any thread, as a signal would.
void RequestShutdown();

} // namespace folioquest
