// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The PostgreSQL database of offers as the program's commands see it: its schema, and connection strings
// as they may be shown. Nothing here needs PostgreSQL's client library.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace folioquest {

// The schema version InitialiseOfferDatabase creates and the store expects.
inline constexpr int kOfferSchemaVersion = 3;

// A connection string as it may be shown: the password of a URL's user part, and any password
// parameter, replaced by "***".
std::string RedactedConnectionString(std::string_view connection);

// Text (a message of the database or its client) with every appearance of the password that
// connection names, or that PGPASSWORD holds, replaced by "***"; white space at its end taken off.
std::string WithoutPasswords(std::string text, const std::string& connection);

// Creates or migrates the schema at connection and loads the shipped offers of the catalogue for every
// store the database has no feed of yet. Safe to run again. Returns the number of stores loaded.
std::size_t InitialiseOfferDatabase(
    const std::string& connection, const std::filesystem::path& cataloguePath);

} // namespace folioquest
