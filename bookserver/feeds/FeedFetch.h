// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Feeds named by a web address: fetched with libcurl into a file beside the catalogue, then imported as a
// file. What the server said identifies the version imported (ETag, Last-Modified) is kept, so that a
// feed that has not changed is neither fetched nor imported again.
#include "service/FileDownload.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace folioquest {

// True for an http:// or https:// address, as opposed to a file name.
bool IsFeedAddress(std::string_view feed);

// The address as messages show it: a password in its user part replaced by "***".
std::string RedactedAddress(std::string_view address);

// Where the state of fetched feeds is kept: "catalogue.feeds" beside "catalogue.sqlite".
std::filesystem::path FeedStateDirectoryFor(const std::filesystem::path& cataloguePath);

struct FeedFetchLimits
{
    std::uint64_t maxBytes = 4ULL << 30; // larger feeds are refused
    std::chrono::seconds timeout { 1800 }; // the whole transfer
    long maxRedirects = 5;
};

// One feed address fetched for one import.
class CFeedFetch
{
public:
    enum class Outcome { Fetched, Unchanged, Failed };

    // identity: everything the import depends on besides the feed (the store, where its offers go, the
    // catalogue's version): the feed counts as unchanged only for the same identity.
    CFeedFetch(std::filesystem::path stateDirectory, std::string address, std::string_view identity);
    // Removes the fetched file.
    ~CFeedFetch();
    CFeedFetch(const CFeedFetch&) = delete;
    CFeedFetch& operator=(const CFeedFetch&) = delete;

    // Fetches the feed unless the server says it has not changed since it was last imported (always
    // with force).
    Outcome Fetch(const FeedFetchLimits& limits, bool force);
    // The fetched feed, to import as a file.
    const std::filesystem::path& File() const { return m_file; }
    // What failed: no address and no password in it.
    const std::string& Error() const { return m_strError; }
    // Called once the fetched feed is imported: the next fetch asks whether it has changed since.
    // False when the state cannot be written (the next fetch then imports the feed again).
    bool RememberImported();

private:
    DocumentValidators ReadState() const;

    std::filesystem::path m_stateDirectory;
    std::string m_strAddress;
    std::filesystem::path m_state;
    std::filesystem::path m_file;
    DocumentValidators m_fetched;
    std::string m_strError;
};

} // namespace folioquest
