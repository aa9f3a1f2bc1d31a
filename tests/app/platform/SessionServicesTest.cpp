// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// Which session bus the program runs with: the session's own, or none at all (never one it starts).
#include "app/platform/SessionServices.h"

#include <gtest/gtest.h>

namespace {

TEST(SessionServicesTest, KeepsTheSessionsBusAndDisablesAMissingOne)
{
    struct Case
    {
        const char* pszAddress;
        const char* pszRuntimeDir;
        bool bRuntimeBus;
        std::string expected;
    };
    const Case cases[] = {
        { "unix:path=/run/user/1000/bus", "/run/user/1000", true, "" },
        { "unix:abstract=/tmp/dbus-x", nullptr, false, "" },
        // libdbus finds the runtime folder's bus by itself.
        { nullptr, "/run/user/1000", true, "" },
        { "", "/run/user/1000", true, "" },
        // No bus anywhere: libdbus would start one for the display.
        { nullptr, nullptr, false, "disabled:" },
        { "", "", false, "disabled:" },
        { nullptr, "/run/user/1000", false, "disabled:" },
        { nullptr, "", true, "disabled:" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(folioquest::SessionBusAddress(c.pszAddress, c.pszRuntimeDir, c.bRuntimeBus), c.expected)
            << (c.pszAddress ? c.pszAddress : "(unset)") << " "
            << (c.pszRuntimeDir ? c.pszRuntimeDir : "(unset)");
}

} // namespace
