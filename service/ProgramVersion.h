// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's version, as the build names it (the project's and the package's version).

namespace folioquest {

// "1.0.0".
const char* ProgramVersion();

} // namespace folioquest
