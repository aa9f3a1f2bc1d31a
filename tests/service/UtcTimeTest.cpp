// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// Moments as nginx writes $time_iso8601 in UTC.
#include "service/UtcTime.h"

#include <gtest/gtest.h>

namespace {

TEST(UtcTime, WritesIso8601InUtcToTheSecond)
{
    using namespace std::chrono;
    const std::pair<sys_seconds, const char*> cases[] = {
        { sys_days(1970y / January / 1), "1970-01-01T00:00:00+00:00" },
        { sys_days(2027y / January / 3) + 2h + 15min + 4s, "2027-01-03T02:15:04+00:00" },
        { sys_days(2024y / February / 29) + 23h + 59min + 59s, "2024-02-29T23:59:59+00:00" },
        { sys_days(2099y / December / 31) + 12h, "2099-12-31T12:00:00+00:00" },
    };
    for (const auto& [when, text] : cases)
        EXPECT_EQ(folioquest::UtcTimeText(when), text);
    // A fraction of a second is cut, not rounded into the next second.
    EXPECT_EQ(folioquest::UtcTimeText(sys_days(2027y / January / 3) + 999ms), "2027-01-03T00:00:00+00:00");
}

} // namespace
