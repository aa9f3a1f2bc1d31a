// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The store of offers a command line names, opened in one place for the server and the imports.
#include "bookserver/offers/OfferSource.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

namespace folioquest {

// offers: a PostgreSQL connection string, or empty for the SQLite file beside the catalogue.
// offersRead: where PostgreSQL details are read (a replica), empty for offers itself. At most
// readConnections reads run at once. Throws OfferStoreError when the SQLite file cannot be opened or is
// not a store of offers; PostgreSQL is connected to on first use.
std::unique_ptr<COfferSource> OpenOfferStore(const std::filesystem::path& cataloguePath,
    const std::string& offers, const std::string& offersRead, std::size_t readConnections);

} // namespace folioquest
