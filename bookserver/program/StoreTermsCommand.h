// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// `folioquest-bookserver store-terms`: sets or forgets a store's shipping terms on their own, beside the
// catalogue or in the PostgreSQL database of offers.
#include <iosfwd>
#include <string>
#include <vector>

namespace folioquest {

// The whole command: arguments after "store-terms"; the exit code (0 done, 1 refused or failed, 2 usage).
int RunStoreTerms(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

std::string StoreTermsUsage();

} // namespace folioquest
