// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Calendar dates of moments in the user's own time zone, and how the program writes them.
#include <cstdint>
#include <string>

namespace folioquest {

struct CalendarDate
{
    int year = 1970;
    int month = 1; // 1..12
    int day = 1;

    bool operator==(const CalendarDate&) const = default;
};

// The local date of a moment given in seconds since 1970 (UTC).
CalendarDate LocalDate(std::int64_t unixSeconds);

// "14 Dec 2026", in English whatever the system's language, as the rest of the window is.
std::string ShortDate(const CalendarDate& date);

// "2026-12-14" (ISO 8601).
std::string IsoDate(const CalendarDate& date);

} // namespace folioquest
