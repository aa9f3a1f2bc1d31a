// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The page the service answers at "/": what an admin checks first (the catalogue, each store's offers,
// terms and last import, the connections), in HTML a browser shows. It needs no access code, so it
// shows nothing that is a secret.
#include "bookserver/catalogue/BookRecords.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace folioquest {

struct ServiceStatus
{
    struct Store
    {
        std::string name;
        std::uint64_t offers = 0;
        bool fromFeed = false; // the offers are its feed's, not the catalogue's
        std::optional<std::string> imported; // when its feed was imported; nothing when not recorded
        std::optional<ShippingTerms> terms; // nothing when not known
    };

    std::uint64_t books = 0;
    std::optional<std::string> builtAt; // nothing in a catalogue that did not record it
    std::vector<Store> stores; // by name
    bool offersUnreadable = false; // the store of offers could not be read: stores show the catalogue's
    std::optional<std::uint64_t> openConnections;
    std::string madeAt;
};

std::string StatusPage(const ServiceStatus& status);

} // namespace folioquest
