// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whole-file reads for the documents and the saved list.
#include <optional>
#include <string>

namespace folioquest {

// Every byte of the file, or nothing when it cannot be opened or read.
std::optional<std::string> ReadFileBytes(const std::string& path);

} // namespace folioquest
