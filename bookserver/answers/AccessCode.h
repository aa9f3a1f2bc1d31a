// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The service's one secret: compared without revealing how much of a guess was right, and kept out of logs.
#include <string>
#include <string_view>

namespace folioquest {

// Time depends only on the expected code's length, not on where a wrong code differs.
bool AccessCodeMatches(std::string_view given, std::string_view expected);

// FOLIOQUEST_ACCESS_CODE when set and not empty, else the demo code the client uses by default.
std::string AccessCodeFromEnvironment();

} // namespace folioquest
