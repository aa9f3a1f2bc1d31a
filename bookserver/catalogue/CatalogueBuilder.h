// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes a new catalogue database into a temporary file beside the target and moves it into place only
// when it is complete, so a reader never finds a half-built catalogue.
#include "bookserver/catalogue/BookRecords.h"
#include "service/SqliteHandles.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace folioquest {

// Words in at least this many books are matched as whole words only: expanding such a word as a prefix
// reads its whole list of books for every search.
inline constexpr int kCommonWordBooks = 20000;

class CCatalogueBuilder
{
public:
    // kind is recorded in the catalogue ("shipped" or "synthetic"); version says which data it came from.
    // The time it is built is recorded too (SOURCE_DATE_EPOCH's, where set, for a reproducible package).
    CCatalogueBuilder(std::filesystem::path target, std::string_view kind, std::string_view version);
    ~CCatalogueBuilder();
    CCatalogueBuilder(const CCatalogueBuilder&) = delete;
    CCatalogueBuilder& operator=(const CCatalogueBuilder&) = delete;

    void AddStore(std::string_view slug, std::string_view name);
    // The shipping terms of a store added before (its name in terms is not used).
    void SetStoreTerms(std::string_view slug, const ShippingTerms& terms);
    // Offers keep their order; only storeSlug, note and price are used. An empty cover stores none. A
    // book with a work key is an edition of that work.
    void AddBook(const Book& book, const std::vector<Offer>& offers, std::string_view coverJpeg);
    // A relation a source states between two books added before; one between books the catalogue does
    // not hold is left out, a later one between the same two replaces it.
    void AddEditionLink(const EditionLink& link);
    // Builds the keyword index and replaces the target. Without it the temporary file is removed.
    void Finish();

private:
    std::filesystem::path m_target;
    std::filesystem::path m_temporary;
    SqliteConnection m_db;
    SqliteStatement m_insertStore;
    SqliteStatement m_insertTerms;
    SqliteStatement m_insertBook;
    SqliteStatement m_insertIndex;
    SqliteStatement m_insertOffer;
    SqliteStatement m_insertCover;
    SqliteStatement m_insertWork;
    SqliteStatement m_insertLink;
    bool m_bFinished = false;
};

} // namespace folioquest
