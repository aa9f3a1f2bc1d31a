// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// `folioquest-bookserver [OPTIONS]`: serves the catalogue (built first when it is missing) until SIGINT or
// SIGTERM.
#include <iosfwd>
#include <string>
#include <vector>

namespace folioquest {

// The whole command: every argument after the program's path; the exit code (0 stopped by a signal,
// 1 failed, 2 usage).
int RunServe(
    const std::vector<std::string>& arguments, char* programPath, std::ostream& out, std::ostream& err);

} // namespace folioquest
