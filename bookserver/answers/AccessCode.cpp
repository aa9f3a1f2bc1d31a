// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bookserver/answers/AccessCode.h"

#include "service/SettingsEnvironment.h"

namespace folioquest {

bool AccessCodeMatches(std::string_view given, std::string_view expected)
{
    // A wrong length is noted, not returned at once, so the loop below runs in full for every
    // guess.
    unsigned difference = given.size() != expected.size() ? 1U : 0U;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Past the end of given a 0 stands in, which keeps the read in bounds; the length check
        // has already settled the refusal.
        const auto g = static_cast<unsigned char>(i < given.size() ? given[i] : 0);
        difference |= static_cast<unsigned>(g ^ static_cast<unsigned char>(expected[i]));
    }
    return difference == 0;
}

std::string AccessCodeFromEnvironment()
{
    return EnvironmentOverride(kAccessCodeEnv).value_or(std::string(kDemoAccessCode));
}

} // namespace folioquest
