// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The menu's export of the saved list: written to the file its dialog chose, and said in a box.
#include "service/PriceRules.h"

#include <QString>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace folioquest {
class CPriceMemory;
}

// Writes the saved list with its remembered prices (pMemory may be null) as CSV; nothing, or what went
// wrong. Rows written without their prices are no success either: the student hears why they are missing.
std::optional<std::string> ExportListTo(const std::string& strPath, const std::vector<std::string>& books,
    folioquest::CPriceMemory* pMemory, const folioquest::PriceRules& rules);

// Exports as above and tells the outcome over parent: the failure, or where the books went, since the
// file dialog named the file only in passing.
void ExportListAndTell(QWidget& parent, const QString& strPath, const std::vector<std::string>& books,
    folioquest::CPriceMemory* pMemory, const folioquest::PriceRules& rules);
