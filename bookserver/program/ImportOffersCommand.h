// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// `folioquest-bookserver import-offers`: a store's price list, from a file or a web address, replaces
// that store's offers beside the catalogue or in the PostgreSQL database of offers.
#include <iosfwd>
#include <string>
#include <vector>

namespace folioquest {

// The whole command: arguments after "import-offers"; the exit code (0 imported or unchanged, 1 refused
// or failed, 2 usage). A feed named by no argument is taken from FOLIOQUEST_FEED, so that an address
// with a password need not be on the command line.
int RunImportOffers(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

std::string ImportOffersUsage();

} // namespace folioquest
