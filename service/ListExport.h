// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The saved list with its remembered prices as a spreadsheet file: CSV as RFC 4180 writes it, UTF-8,
// one header row, then one row per saved book in list order.
#include "LocalDate.h"
#include "PriceMemory.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace folioquest {

// One field: as it stands, or in double quotes (inner quotes doubled) when it holds a comma, a quote,
// a line break or starts or ends with white space.
std::string CsvField(std::string_view text);

// CsvField of a cell that a spreadsheet would take for a formula ("=...", "+...", "-...", "@...") kept as
// text by a leading apostrophe.
std::string SpreadsheetCell(std::string_view text);

// The file's text: the header row, then each book with the latest look's lowest counted offer (price
// cells empty for a book never looked at, or without a counted price); "previous lowest" is the look
// before's in the same condition. Rows end with CR LF. histories[i] belongs to books[i]. A cell that a
// spreadsheet would take for a formula starts with an apostrophe. With planStores (one per book), a last
// column "plan store" names the store the purchase plan buys each book at.
std::string SavedListCsv(const std::vector<std::string>& books,
    const std::vector<std::optional<PriceHistory>>& histories,
    const std::function<CalendarDate(std::int64_t)>& toDate = LocalDate,
    const std::vector<std::string>* planStores = nullptr);

// What an export did: the file, and whether it holds the remembered prices.
struct ListExportResult
{
    // The file was not written, and why (a sentence for the user). Nothing when it was.
    std::optional<std::string> failure;
    // The file was written with every book, but the remembered prices could not be read: a sentence for
    // the user saying why. Nothing when the prices are all there (or none were asked for).
    std::optional<std::string> pricesMissing;
};

// Writes the saved list and what pMemory remembers of it (none: no prices; the plan's store of each book,
// once shipping moves one of them away from its lowest price's store) to path, through a new file
// beside it that replaces the old one only when whole; a failed export leaves no file behind.
// The prices are those the rules count. A target that CheckExportTarget refuses against the files of
// the list in listFolder is not written; one reached through symbolic links is written where they lead.
ListExportResult ExportSavedList(const std::string& path, const std::vector<std::string>& books,
    CPriceMemory* pMemory, const PriceRules& rules = {}, const std::filesystem::path& listFolder = ".");

} // namespace folioquest
