// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two kinds of catalogue the server can build: the shipped textbooks, and N made-up books for scale
// tests.
#include "bookserver/catalogue/BookRecords.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace folioquest {

// Identifies the shipped data, so a catalogue built from older data can be recognised.
std::string ShippedDataVersion();

// The shipped textbooks as built into the program: the stores (short name, name), and each book with its
// subject and its offers (storeSlug, note and price), in the order of the data.
struct ShippedBook
{
    Book book;
    std::string subject;
    std::vector<Offer> offers;
};
struct ShippedData
{
    std::vector<std::pair<std::string, std::string>> stores;
    std::vector<std::pair<std::string, ShippingTerms>> storeTerms; // by short name
    std::vector<ShippedBook> books;
};
// Throws std::runtime_error on data that does not hold together.
ShippedData ReadShippedData();

// Catalogue order: shorter titles, then shorter author lists first, so that the order of a broad search
// (too many matches to rank one by one) is the order bm25 would give books that match every word.
std::size_t CatalogueOrderKey(std::string_view title, std::string_view authors);

// Builds the catalogue of shipped textbooks at path, with a cover for each when a renderer is given.
// Throws std::runtime_error on data that does not hold together.
void BuildShippedCatalogue(const std::filesystem::path& path, const CoverRenderer& renderCover);

// Builds count invented books (ISBNs from 979000000000x on) sold by the shipped stores; no stored covers.
void BuildSyntheticCatalogue(const std::filesystem::path& path, std::uint64_t count);

// The synthetic generator's book number index (0-based), as stored.
Book SyntheticBook(std::uint64_t index);

// "shipped", "synthetic" or "" for a file that is missing or not a catalogue; version likewise.
struct CatalogueStamp
{
    std::string kind;
    std::string version;
};
CatalogueStamp ReadCatalogueStamp(const std::filesystem::path& path);

} // namespace folioquest

namespace folioquest {

// Makes sure path holds a catalogue: builds it when the file is missing (synthetic books when
// syntheticBooks is set, else the shipped textbooks), and rebuilds a shipped catalogue made from older
// data. Returns a line saying what was done, empty when nothing was. Throws std::runtime_error when the
// file exists but is not a catalogue, so a stray file is never overwritten.
std::string EnsureCatalogue(const std::filesystem::path& path, std::optional<std::uint64_t> syntheticBooks,
    const CoverRenderer& renderCover);

} // namespace folioquest
