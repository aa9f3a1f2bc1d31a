// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small catalogue built for tests: 23 algebra books (three pages), a few books with awkward text,
// two stores (South & Sons with shipping terms, North Books without), and a stored cover for one book.
#include "bookserver/catalogue/BookRecords.h"

#include <filesystem>
#include <string>

namespace fixture {

inline const std::string kAlgebraIsbn0 = "9790000000018"; // first of the algebra books
inline const std::string kAwkwardIsbn = "9780000000002"; // "Q&A <Special> \"Quotes\"", two offers
inline const std::string kGodelIsbn = "9780465026562"; // has a stored cover
inline const std::string kNoOffersIsbn = "9780000000019";
inline const std::string kCoverBytes = "\xFF\xD8\xFF\xE0 fixture cover";
inline constexpr int kAlgebraBooks = 23;

void BuildFixtureCatalogue(const std::filesystem::path& path);

} // namespace fixture
