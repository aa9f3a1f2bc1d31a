// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bookserver/offers/OfferSource.h"

#include "service/PriceText.h"

#include <algorithm>
#include <tuple>

namespace folioquest {

std::optional<std::uint64_t> COfferSource::FeedOfferCount(std::string_view)
{
    return std::nullopt;
}

void COfferFeedWriter::SetTerms(const ShippingTerms&)
{
    throw OfferStoreError("this store of offers keeps no shipping terms");
}

FeedTerms COfferSource::Terms()
{
    return {};
}

void COfferSource::SetTerms(std::string_view, const std::optional<ShippingTerms>&)
{
    throw OfferStoreError("this store of offers keeps no shipping terms");
}

FeedPriceSample COfferSource::FeedPrice(std::string_view)
{
    return {};
}

std::vector<FeedStatus> COfferSource::Feeds()
{
    return {};
}

std::vector<ShippingTerms> MergeTerms(std::vector<ShippingTerms> shipped, FeedTerms feeds)
{
    const auto named = [](const std::vector<std::string>& stores, const std::string& store) {
        return std::find(stores.begin(), stores.end(), store) != stores.end();
    };
    std::erase_if(shipped, [&](const ShippingTerms& terms) {
        return named(feeds.forgottenStores, terms.storeName)
            || std::any_of(feeds.terms.begin(), feeds.terms.end(),
                [&](const ShippingTerms& kept) { return kept.storeName == terms.storeName; });
    });
    for (ShippingTerms& terms : feeds.terms)
        shipped.push_back(std::move(terms));
    std::stable_sort(shipped.begin(), shipped.end(),
        [](const ShippingTerms& a, const ShippingTerms& b) { return a.storeName < b.storeName; });
    return shipped;
}

std::vector<Offer> MergeOffers(std::vector<Offer> shipped, FeedOffers feeds)
{
    const auto hasFeed = [&feeds](const Offer& offer) {
        return std::find(feeds.feedStores.begin(), feeds.feedStores.end(), offer.storeName)
            != feeds.feedStores.end();
    };
    std::erase_if(shipped, hasFeed);
    for (Offer& offer : feeds.offers)
        shipped.push_back(std::move(offer));
    SortCheapestFirst(shipped);
    return shipped;
}

void SortCheapestFirst(std::vector<Offer>& offers)
{
    // (group, currency, cents, place): dollars first, then each other currency by its sign or code,
    // prices that do not read as one last; amounts are only ever compared within one currency.
    std::vector<std::tuple<int, std::string, std::int64_t, std::size_t>> keys;
    keys.reserve(offers.size());
    for (std::size_t i = 0; i < offers.size(); ++i) {
        const std::optional<Price> price = ParsePrice(offers[i].price);
        if (!price)
            keys.emplace_back(2, std::string(), 0, i);
        else if (price->currency.empty() || price->currency == "$")
            keys.emplace_back(0, std::string(), price->cents, i);
        else
            keys.emplace_back(1, price->currency, price->cents, i);
    }
    std::sort(keys.begin(), keys.end());
    std::vector<Offer> sorted;
    sorted.reserve(offers.size());
    for (const auto& key : keys)
        sorted.push_back(std::move(offers[std::get<3>(key)]));
    offers = std::move(sorted);
}

} // namespace folioquest
