// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bookserver/feeds/FeedFetch.h"

#include "bookserver/feeds/FeedText.h"

#include "service/Fnv1a.h"

#include <cstdio>
#include <fstream>
#include <system_error>

namespace folioquest {

namespace {

// Always 16 digits, padded with zeros, so names have one length; the 17th character of the buffer
// is the terminating null.
std::string Hex(std::uint64_t value)
{
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// A validator as the state file keeps it: one line, whatever the server sent.
std::string OneLine(std::string value)
{
    // ReadState goes line by line, so a line break inside an ETag could start a line that reads as
    // another validator.
    for (char& c : value)
        if (c == '\n' || c == '\r')
            c = ' ';
    return value;
}

} // namespace

bool IsFeedAddress(std::string_view feed)
{
    return StartsWithNoCase(feed, "http://") || StartsWithNoCase(feed, "https://");
}

// Only the part between "://" and the next "/", "?" or "#" is searched, so an "@" or a colon in
// the path is left alone. An authority "user:word@host" becomes "user:***@host"; an address
// without a user part or without a password is returned unchanged.
std::string RedactedAddress(std::string_view address)
{
    const std::size_t scheme = address.find("://");
    if (scheme == std::string_view::npos)
        return std::string(address);
    const std::size_t authorityStart = scheme + 3;
    const std::size_t authorityEnd = address.find_first_of("/?#", authorityStart);
    const std::string_view authority = address.substr(authorityStart,
        authorityEnd == std::string_view::npos ? std::string_view::npos : authorityEnd - authorityStart);
    // The last "@" ends the user part, so a password that itself has an "@" is hidden whole.
    const std::size_t at = authority.rfind('@');
    if (at == std::string_view::npos)
        return std::string(address);
    // The first colon ends the user name, so further colons belong to the password and are hidden
    // with it.
    const std::size_t colon = authority.substr(0, at).find(':');
    if (colon == std::string_view::npos)
        return std::string(address);
    return std::string(address.substr(0, authorityStart + colon + 1)) + "***"
        + std::string(address.substr(authorityStart + at));
}

std::filesystem::path FeedStateDirectoryFor(const std::filesystem::path& cataloguePath)
{
    std::filesystem::path directory = cataloguePath;
    // Replaces only the last extension, and adds one when the name has none.
    directory.replace_extension(".feeds");
    return directory;
}

// Touches nothing on disk. The line feed hashed after the address marks where the address ends and
// the identity begins, so moving characters from one to the other changes the name.
CFeedFetch::CFeedFetch(std::filesystem::path stateDirectory, std::string address, std::string_view identity)
    : m_stateDirectory(std::move(stateDirectory))
    , m_strAddress(std::move(address))
{
    // Named by a hash, so that no part of the address (its password above all) is kept in a name.
    const std::string name = Hex(Fnv1a(identity, Fnv1a(m_strAddress + '\n')));
    // The same address and identity give the same name in each run, which is how a later fetch
    // finds the state. A new identity names another state file, so that its first fetch starts
    // without validators.
    m_state = m_stateDirectory / (name + ".state");
    m_file = m_stateDirectory / (name + ".download");
}

CFeedFetch::~CFeedFetch()
{
    // The error code overload does not throw, as a destructor must not, and a file that was never
    // fetched is no error. The state file stays for the next run.
    std::error_code ec;
    std::filesystem::remove(m_file, ec);
}

// A state file that is missing or cannot be opened gives empty validators, as does a first fetch.
// Lines with another beginning are skipped.
DocumentValidators CFeedFetch::ReadState() const
{
    DocumentValidators validators;
    std::ifstream in(m_state);
    std::string line;
    while (std::getline(in, line)) {
        if (line.starts_with("etag "))
            validators.etag = line.substr(5);
        else if (line.starts_with("last-modified "))
            validators.lastModified = line.substr(14);
    }
    return validators;
}

// The new validators are kept only in memory here. RememberImported writes them after the import,
// so when an import fails the old state stands and the next fetch can get the same feed again.
CFeedFetch::Outcome CFeedFetch::Fetch(const FeedFetchLimits& limits, bool force)
{
    std::error_code ec;
    std::filesystem::create_directories(m_stateDirectory, ec);
    if (ec) {
        m_strError = "cannot make the folder " + m_stateDirectory.string() + ": " + ec.message();
        return Outcome::Failed;
    }
    DownloadLimits downloadLimits;
    downloadLimits.maxBytes = limits.maxBytes;
    downloadLimits.totalTimeout = limits.timeout;
    downloadLimits.maxRedirects = limits.maxRedirects;
    DownloadCancel cancel;
    // With force the stored validators are not even read, and empty ones are passed on.
    const DocumentValidators known = force ? DocumentValidators {} : ReadState();
    const FetchResult result = FetchToFile(m_strAddress, m_file.string(), known, cancel, downloadLimits);
    switch (result.status) {
    case FetchStatus::Fetched:
        m_fetched = result.validators;
        return Outcome::Fetched;
    case FetchStatus::NotModified:
        return Outcome::Unchanged;
    case FetchStatus::TooLarge:
        m_strError = "the feed is larger than " + std::to_string(limits.maxBytes) + " bytes";
        return Outcome::Failed;
    case FetchStatus::Failed:
    case FetchStatus::Cancelled:
        break;
    }
    // Shared by a failed and a cancelled transfer; a result without a text of its own still gets a
    // reason.
    m_strError = "cannot fetch the feed: "
        + (result.error.empty() ? std::string("the transfer failed") : result.error);
    return Outcome::Failed;
}

// The state is written to a ".new" file and then renamed over the old one, so a failure halfway
// leaves the previous state in place.
bool CFeedFetch::RememberImported()
{
    std::filesystem::path fresh = m_state;
    fresh += ".new";
    {
        std::ofstream out(fresh, std::ios::trunc);
        // A validator the server did not send gets no line. When both are missing the file is
        // written empty, which also clears validators of an earlier version.
        if (!m_fetched.etag.empty())
            out << "etag " << OneLine(m_fetched.etag) << '\n';
        if (!m_fetched.lastModified.empty())
            out << "last-modified " << OneLine(m_fetched.lastModified) << '\n';
        // Closing flushes what is still buffered, so the test after it also sees a disk that
        // filled up at the very end. The file must also be closed before the rename, which Windows
        // may refuse for an open one.
        out.close();
        if (!out)
            return false;
    }
    std::error_code ec;
    std::filesystem::rename(fresh, m_state, ec);
    return !ec;
}

} // namespace folioquest
