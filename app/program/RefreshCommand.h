// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// `folioquest --refresh-list` when no copy of the program runs in the folder: checks the price of every
// saved book without a window, prints a line for each and a summary, then lets go of the folder and stays
// only while a notification it sent may still be clicked (its action starts the program on that book).
#include <chrono>
#include <iosfwd>

class CSingleInstance;

namespace folioquest {

// How long a notification's action is waited for at most.
inline constexpr std::chrono::hours kNotificationPatience { 12 };

// 0 every book was checked, 1 some could not be.
int RunRefreshList(CSingleInstance& instance, std::ostream& out, std::ostream& err,
    std::chrono::milliseconds patience = kNotificationPatience);

} // namespace folioquest
