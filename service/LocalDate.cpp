// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "LocalDate.h"

#include <array>
#include <cstdio>
#include <ctime>

namespace folioquest {

// Turns moments into local calendar dates and dates into text: LocalDate fills a CalendarDate
// through the C library, and ShortDate and IsoDate format one without looking at the time zone
// again. A moment the library cannot convert gives the default date, 1 January 1970.
CalendarDate LocalDate(std::int64_t unixSeconds)
{
    const auto time = static_cast<std::time_t>(unixSeconds);
    std::tm parts {};
#ifdef _WIN32
    // Windows takes the result first and returns an error number; POSIX takes the time first and
    // returns a pointer.
    if (localtime_s(&parts, &time) != 0)
        return {};
#else
    if (localtime_r(&time, &parts) == nullptr)
        return {};
#endif
    // The C library counts years from 1900 and months from 0, so 126 and 11 become 2026 and 12.
    return CalendarDate { parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday };
}

std::string ShortDate(const CalendarDate& date)
{
    static constexpr std::array<const char*, 12> kMonths
        = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    // A month outside 1..12 shows as "?" instead of reading past the table.
    const char* month = date.month >= 1 && date.month <= 12 ? kMonths[std::size_t(date.month - 1)] : "?";
    return std::to_string(date.day) + " " + month + " " + std::to_string(date.year);
}

std::string IsoDate(const CalendarDate& date)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

} // namespace folioquest
