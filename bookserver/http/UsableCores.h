// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The platform part of how many cores the process may run on.

namespace folioquest {

// The cores the process may run on (its CPU affinity where the platform has one, as taskset and systemd's
// CPUAffinity= set it), else the machine's; at least 1.
unsigned UsableCores();

} // namespace folioquest
