// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// `folioquest-bookserver build-catalogue`: a catalogue of a school's (or a shop's) own books from ONIX
// product records and CSV lists, optionally with the shipped textbooks.
#include "bookserver/catalogue/BookRecords.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace folioquest {

// The whole command: arguments after "build-catalogue"; the exit code (0 built, 1 refused, 2 usage).
int RunBuildCatalogue(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
    const CoverRenderer& renderCover);

std::string BuildCatalogueUsage();

} // namespace folioquest
