// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Offers in a PostgreSQL database shared by every book server node. Each feed is a partition of
// feed_offers of its own: an import copies the feed into a new table, then one transaction attaches it
// and drops the store's old one, so a reader sees either feed whole. Shipped offers are loaded once by
// InitialiseOfferDatabase as one feed per store.
#include "bookserver/offers/OfferSource.h"
#include "service/AnswerCache.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct pg_conn;

namespace folioquest {

class CPostgresOfferStore : public COfferSource
{
public:
    // primary: where feeds are written (and read when there is no replica); replica: where OffersFor
    // reads, empty for the primary. At most maxConnections read connections are open at once; none is
    // opened before the first read, so the server starts while the database is away.
    CPostgresOfferStore(std::string primary, std::string replica, std::size_t maxConnections);
    ~CPostgresOfferStore() override;
    CPostgresOfferStore(const CPostgresOfferStore&) = delete;
    CPostgresOfferStore& operator=(const CPostgresOfferStore&) = delete;

    // Throws OfferStoreUnavailable when no connection can be had, OfferStoreError on other failures.
    FeedOffers OffersFor(std::string_view isbn13) override;
    std::unique_ptr<COfferFeedWriter> BeginFeed(std::string_view storeName) override;
    std::optional<std::uint64_t> FeedOfferCount(std::string_view storeName) override;
    // Terms are read where offers are; they are written to the primary.
    FeedTerms Terms() override;
    void SetTerms(std::string_view storeName, const std::optional<ShippingTerms>& terms) override;
    FeedPriceSample FeedPrice(std::string_view storeName) override;
    // Read where offers are.
    std::vector<FeedStatus> Feeds() override;

    // Read connections open now (idle or in use).
    std::size_t OpenConnections();

private:
    class CConnection;
    class CWriter;
    struct VersionedOffers
    {
        FeedOffers offers;
        long long version = 0; // of the feeds they were read at; 0 when there are no feeds
    };
    struct VersionedTerms
    {
        FeedTerms terms;
        long long version = 0;
    };

    std::unique_ptr<CConnection> Borrow(bool& fresh);
    // Runs read on a borrowed read connection; a connection the database dropped is replaced once.
    template <typename Read> auto WithReadConnection(Read read);
    void Return(std::unique_ptr<CConnection> connection);
    void Discard();

    std::string m_strPrimary;
    std::string m_strReplica;
    std::size_t m_nMaxConnections;
    std::mutex m_mutex;
    std::condition_variable m_returned;
    std::vector<std::unique_ptr<CConnection>> m_arrIdle;
    std::size_t m_nOpen = 0;
    bool m_bUnavailable = false; // the last new connection failed
    bool m_bProbing = false; // a request is trying a new connection while m_bUnavailable
    std::string m_strLastFailure;
    CAnswerCache<VersionedOffers> m_answers;
    std::mutex m_termsMutex;
    std::optional<VersionedTerms> m_keptTerms;
};

} // namespace folioquest
