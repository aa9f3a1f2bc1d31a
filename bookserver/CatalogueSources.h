#pragma once
// The two kinds of catalogue the server can build: the shipped textbooks, and N made-up books for scale
// tests.
#include "BookRecords.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace folioquest {

// Renders a cover picture (JPEG bytes) for a book; the subject is a short label such as "Physics".
using CoverRenderer = std::function<std::string(const Book& book, const std::string& subject)>;

// Identifies the shipped data, so a catalogue built from older data can be recognised.
std::string ShippedDataVersion();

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
