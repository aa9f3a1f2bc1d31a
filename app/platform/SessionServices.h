// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the program asks of the desktop session before Qt starts: a session bus only where the session has
// one, and no notice about a runtime folder the session does not have.
#include <string>

namespace folioquest {

// The session bus address the program runs with: the session's own (DBUS_SESSION_BUS_ADDRESS, or the bus
// socket in XDG_RUNTIME_DIR that libdbus finds by itself); else "disabled:", so that neither Qt nor a
// library asks libdbus to start a bus for the X display (autolaunch), which would outlive the program.
// Empty: leave the environment as it is.
std::string SessionBusAddress(const char* pszAddress, const char* pszRuntimeDir, bool bRuntimeBusExists);

// Applies SessionBusAddress to this process's environment (its children inherit it). Without a bus there
// are no desktop notifications; the single-instance socket needs none.
void PrepareSessionBus();

// Where XDG_RUNTIME_DIR is not set, Qt looks for a sandbox's marker in its fallback runtime folder at every
// start (and at every address it opens) and warns that the variable is missing: a session without one is
// no fault of the program, so that one notice is dropped and every other message passes on.
void QuietMissingRuntimeFolder();

} // namespace folioquest
