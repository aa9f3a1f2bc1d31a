// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line of folioquest-bookserver.
#include "bookserver/http/HttpEngine.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace folioquest {

struct ServerOptions
{
    std::string bindAddress = "127.0.0.1";
    int port = 8480;
    std::string cataloguePath = "catalogue.sqlite";
    std::optional<std::uint64_t> syntheticBooks; // build N invented books instead of the shipped ones
    std::string offers; // postgresql:// connection string of the offers database; empty: beside the catalogue
    std::string offersRead; // where details read offers (a replica of offers); empty: offers itself
    // --header-timeout, --keep-alive-timeout, --max-header-bytes, --max-connections,
    // --max-connections-per-client
    HttpLimits limits;
    bool quiet = false;
    bool help = false;
};

struct ParsedOptions
{
    ServerOptions options;
    std::string error; // empty when the command line was understood
};

ParsedOptions ParseServerOptions(const std::vector<std::string>& arguments);

std::string ServerUsage();

} // namespace folioquest
