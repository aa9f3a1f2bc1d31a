// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What an export of the saved list says it did, in the window and on the command line.
#include <cstddef>
#include <string>

namespace folioquest {

// "2 books of My List to x.csv" ("1 book …"); without strList, "2 books to x.csv".
std::string BooksWrittenTo(std::size_t nBooks, const std::string& strList, const std::string& strTarget);

} // namespace folioquest
