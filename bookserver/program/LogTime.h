// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The time a log line of the server carries: ISO 8601 in UTC to the second, as nginx's $time_iso8601
// writes it ("2027-01-03T02:15:04+00:00"), so that both logs of a request read and sort alike.
#include <chrono>
#include <string>

namespace folioquest {

std::string LogTime(std::chrono::system_clock::time_point when);

} // namespace folioquest
