// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// `folioquest-bookserver offers-init`: creates or migrates the PostgreSQL database of offers and loads
// the shipped offers into it.
#include <iosfwd>
#include <string>
#include <vector>

namespace folioquest {

// The whole command: arguments after "offers-init"; the exit code (0 done, 1 failed, 2 usage).
int RunOffersInit(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

} // namespace folioquest
