// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Feed offers in a SQLite database of their own beside the catalogue (which stays read-only). WAL lets
// the server read while an import writes: a reader sees the old feed until the new one is committed.
#include "bookserver/offers/OfferSource.h"
#include "service/SqliteHandles.h"

#include <filesystem>
#include <mutex>
#include <vector>

namespace folioquest {

// "catalogue.sqlite" keeps its feed offers in "catalogue.offers.sqlite".
std::filesystem::path OfferStorePathFor(const std::filesystem::path& cataloguePath);

class CSqliteOfferStore : public COfferSource
{
public:
    // Opens the database, creating it when it does not exist. Throws OfferStoreError when it cannot be
    // opened or is not a store of feed offers.
    explicit CSqliteOfferStore(std::filesystem::path path);
    ~CSqliteOfferStore() override;

    FeedOffers OffersFor(std::string_view isbn13) override;
    std::unique_ptr<COfferFeedWriter> BeginFeed(std::string_view storeName) override;
    std::optional<std::uint64_t> FeedOfferCount(std::string_view storeName) override;
    FeedTerms Terms() override;
    void SetTerms(std::string_view storeName, const std::optional<ShippingTerms>& terms) override;
    FeedPriceSample FeedPrice(std::string_view storeName) override;
    std::vector<FeedStatus> Feeds() override;

private:
    class CReader;
    class CWriter;

    void PrepareDatabase();
    std::unique_ptr<CReader> BorrowReader();
    void ReturnReader(std::unique_ptr<CReader> reader);
    SqliteConnection OpenConnection() const;

    std::filesystem::path m_path;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<CReader>> m_arrIdle;
};

} // namespace folioquest
