// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// `folioquest --plan-list [FILE.csv]`: every saved book's price checked as `--refresh-list` checks it
// (without notifications), the stores' terms asked of the service, then the cheapest way to buy the list
// with shipping printed store by store, and written as CSV when a file is named.
#include "app/program/CommandLine.h"
#include "service/TermPlan.h"

#include <iosfwd>
#include <string>

namespace folioquest {

// What the command prints after the check's lines strCheck, and its exit code: 0 every book to buy has a
// counted offer, 1 some could not be checked (bChecked false) or have none (the plan of the rest is
// printed, and those books named), 2 the CSV file could not be written.
CommandOutcome PlanListOutcome(const TermPlan& plan, const PriceRules& rules, const std::string& strCheck,
    bool bChecked, const std::string& strCsvPath);

// In this process (no copy of the program runs in the folder), with the list and the prices of the
// current folder and this user's settings.
int RunPlanList(const std::string& strCsvPath, std::ostream& out, std::ostream& err);

} // namespace folioquest
