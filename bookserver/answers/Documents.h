// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The answers of the book service: XML documents that the client reads by position, and the small
// HTML pages of the stores. Every text taken from outside is escaped on the way in.
#include "bookserver/catalogue/BookRecords.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace folioquest {

inline constexpr std::string_view kNoResultsMessage = "No results were found.";
inline constexpr std::string_view kInvalidAccessCodeMessage = "Invalid access code.";

// <results><message>…</message></results>: the form of every answer without hits.
std::string MessageDocument(std::string_view message);

// Message, total books, page number, page count (fourth child), then one <book> per hit.
std::string SearchResultsDocument(const SearchPage& page, std::uint32_t pageNumber);

// Message, ISBN, cover address (third child), then one <offer> per offer (note, store, price, link).
// baseAddress is "http://host:port", the prefix of the cover and store page addresses.
std::string BookDetailsDocument(
    const Book& book, const std::vector<Offer>& offers, std::string_view baseAddress);

// <stores>, then one <store> (name, shipping, perbook, and freeover when there is one) per store.
std::string StoresDocument(const std::vector<ShippingTerms>& stores);

std::string CoverAddress(std::string_view baseAddress, std::string_view isbn13);
std::string StorePageAddress(
    std::string_view baseAddress, std::string_view storeSlug, std::string_view isbn13);

// The page Buy Now opens: the store's offer of the book.
std::string StorePage(const Offer& offer, const Book& book);
std::string ErrorPage(int status, std::string_view text);

} // namespace folioquest
