#pragma once
// Prices as the book service writes them ("$12.34"): read into whole cents with their currency sign,
// and written back the same way.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace folioquest {

struct Price
{
    std::string currency; // the sign as written ("$", "£", "€", "US$"), empty for a bare number
    std::int64_t cents = 0;

    bool operator==(const Price&) const = default;
};

// Reads "$12.34", "12.34", "$1,234.5", "12 €" and the like: an optional currency sign before or after a
// number with at most two decimals and thousands separators in groups of three; white space around
// is ignored. Nothing for anything else (a negative amount, "call us", "12.345").
std::optional<Price> ParsePrice(std::string_view text);

// "$7.50"; a sign written after the number in the text is still written first ("€12.00").
std::string FormatPrice(const Price& price);

} // namespace folioquest
