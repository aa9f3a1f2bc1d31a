// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A moment as ISO 8601 in UTC to the second, as nginx's $time_iso8601 writes it
// ("2027-01-03T02:15:04+00:00"): the book server's log lines carry it, so that both logs of a request
// read and sort alike, and its status page shows it.
#include <chrono>
#include <string>

namespace folioquest {

std::string UtcTimeText(std::chrono::system_clock::time_point when);

} // namespace folioquest
