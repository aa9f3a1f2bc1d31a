// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Work that must not slow the server beside it (a feed import on the same machine) asks for the CPU only
// when the server leaves it free.

namespace folioquest {

// Lowers the scheduling priority of the calling thread (on Windows, of the process) to that of
// background work. Nothing happens where that is not allowed.
void RunAtBackgroundPriority();

} // namespace folioquest
