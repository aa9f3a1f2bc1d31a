/*
 * Replaces the shipped offers of stores that have a feed with the feeds' own, then orders the lot
 * by price, cheapest first.
 */
#include "OfferSource.h"

#include "service/PriceText.h"

#include <algorithm>
#include <limits>

namespace folioquest {

std::vector<Offer> MergeOffers(std::vector<Offer> shipped, FeedOffers feeds)
{
    const auto hasFeed = [&feeds](const Offer& offer) {
        return std::find(feeds.feedStores.begin(), feeds.feedStores.end(), offer.storeName)
            != feeds.feedStores.end();
    };
    // A store named in feedStores loses its shipped offers even when feeds.offers holds none for
    // it.
    std::erase_if(shipped, hasFeed);
    for (Offer& offer : feeds.offers)
        shipped.push_back(std::move(offer));
    SortCheapestFirst(shipped);
    return shipped;
}

void SortCheapestFirst(std::vector<Offer>& offers)
{
    std::vector<std::pair<std::int64_t, std::size_t>> keys;
    keys.reserve(offers.size());
    for (std::size_t i = 0; i < offers.size(); ++i) {
        const std::optional<Price> price = ParsePrice(offers[i].price);
        // A price that cannot be parsed sorts last; the index in the key keeps equal prices in
        // their earlier order.
        keys.emplace_back(price ? price->cents : std::numeric_limits<std::int64_t>::max(), i);
    }
    std::sort(keys.begin(), keys.end());
    std::vector<Offer> sorted;
    sorted.reserve(offers.size());
    for (const auto& key : keys)
        sorted.push_back(std::move(offers[key.second]));
    offers = std::move(sorted);
}

} // namespace folioquest
