// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bookserver/offers/OfferStores.h"

#include "bookserver/offers/PostgresOfferStore.h"
#include "bookserver/offers/SqliteOfferStore.h"

namespace folioquest {

std::unique_ptr<COfferSource> OpenOfferStore(const std::filesystem::path& cataloguePath,
    const std::string& offers, const std::string& offersRead, std::size_t readConnections)
{
    if (offers.empty())
        return std::make_unique<CSqliteOfferStore>(OfferStorePathFor(cataloguePath));
    return std::make_unique<CPostgresOfferStore>(offers, offersRead, readConnections);
}

} // namespace folioquest
