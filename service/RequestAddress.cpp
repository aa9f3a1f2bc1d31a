// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "RequestAddress.h"

#include <algorithm>
#include <charconv>

namespace folioquest {
namespace {

// The base address without trailing slashes, then the path and the access code.
std::string AddressStart(const ServiceSettings& settings, std::string_view path)
{
    std::string_view base = settings.baseAddress;
    // The paths passed in begin with their own slash, so "host//" and "/api_stores.php" join as
    // "host/api_stores.php". A base of slashes alone ends up empty.
    while (!base.empty() && base.back() == '/')
        base.remove_suffix(1);
    std::string address(base);
    // The access code opens the query with '?', so callers must add their own parameters with '&'.
    address.append(path).append("?auth_code=").append(PercentEncode(settings.accessCode));
    return address;
}

void ReplaceAll(std::string& text, std::string_view what, std::string_view with)
{
    // An empty string is found at every position, so the loop below would insert text without end.
    if (what.empty())
        return;
    // The search resumes after the inserted text, so a replacement that contains what is sought is
    // not replaced again.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

} // namespace

std::string SearchAddress(const ServiceSettings& settings, std::string_view keywords, std::uint32_t page)
{
    std::string address = AddressStart(settings, "/api_search_book.php");
    address.append("&keywords=").append(PercentEncode(keywords));
    address.append("&page=").append(std::to_string(page));
    return address;
}

std::string DetailsAddress(const ServiceSettings& settings, std::string_view isbn)
{
    std::string address = AddressStart(settings, "/api_search.php");
    address.append("&ISBN=").append(PercentEncode(isbn));
    return address;
}

std::string EditionsAddress(const ServiceSettings& settings, std::string_view isbn)
{
    std::string address = AddressStart(settings, "/api_editions.php");
    address.append("&ISBN=").append(PercentEncode(isbn));
    return address;
}

std::string LowestAddress(const ServiceSettings& settings, std::span<const std::string> isbns)
{
    std::string address = AddressStart(settings, "/api_lowest.php");
    address.append("&ISBN=");
    // ISBNs past the limit are dropped without a signal; a longer list needs several calls.
    const std::size_t count = std::min(isbns.size(), kLowestBatchLimit);
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0)
            address += ',';
        // Each ISBN is encoded by itself, which keeps the commas between them as plain separators.
        address.append(PercentEncode(isbns[i]));
    }
    return address;
}

std::string StoresAddress(const ServiceSettings& settings)
{
    return AddressStart(settings, "/api_stores.php");
}

std::optional<std::uint32_t> ParsePageNumber(std::string_view text)
{
    // Signs, spaces and fractions are refused here, while "0" and "007" pass, the latter as 7.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    std::uint32_t page = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), page);
    // With digits only, what can still fail is the range: "4294967296" does not fit 32 bits and
    // gives nothing.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return page;
}

std::string RedactAccessCode(std::string address, std::string_view accessCode)
{
    // The encoded form goes first: with '%' encoded as "%25", replacing a raw code "a%" first
    // would turn "a%25" into the marker followed by a stray "25".
    ReplaceAll(address, PercentEncode(accessCode), kRedactedMarker);
    ReplaceAll(address, accessCode, kRedactedMarker);
    return address;
}

} // namespace folioquest
