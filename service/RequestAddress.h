#pragma once
// The two request addresses of the book service, built from the settings.
#include "ServiceSettings.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace folioquest {

// Every byte except the RFC 3986 unreserved characters (letters, digits, "-._~") as %XX.
std::string PercentEncode(std::string_view text);

// base + "/api_search_book.php?auth_code=" code + "&keywords=" keywords + "&page=" page.
std::string SearchAddress(const ServiceSettings& settings, std::string_view keywords, std::uint32_t page);

// base + "/api_search.php?auth_code=" code + "&ISBN=" isbn.
std::string DetailsAddress(const ServiceSettings& settings, std::string_view isbn);

// The address with the access code shown as "REDACTED", for anything that prints addresses.
std::string RedactAccessCode(std::string address, std::string_view accessCode);

} // namespace folioquest
