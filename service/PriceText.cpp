// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PriceText.h"

#include "service/AsciiText.h"
#include "service/CurrencyCodes.h"

#include <array>

namespace folioquest {
namespace {

// Signs read before or after the amount; longer spellings first, so "US$" is not read as "$".
constexpr std::array<std::string_view, 9> kCurrencySigns = { "US$", "CA$", "AU$", "C$", "A$", "$",
    "\xC2\xA3" /* £ */, "\xE2\x82\xAC" /* € */, "\xC2\xA5" /* ¥ */ };

constexpr std::size_t kCodeLength = 3;

// The largest amount read, in cents: far above any book, far below overflow.
constexpr std::int64_t kMaxCents = 100'000'000'000;

// Three capital letters, the form of an ISO 4217 currency code ("CHF", "USD").
bool IsCurrencyCode(std::string_view text)
{
    // The length is tested first, which keeps the three index reads in range for shorter texts.
    return text.size() == kCodeLength && IsUpper(text[0]) && IsUpper(text[1]) && IsUpper(text[2]);
}

std::string_view TrimmedPrice(std::string_view text)
{
    text = Trimmed(text);
    // A no-break space (UTF-8) between the sign and the number counts as white space too.
    constexpr std::string_view kNoBreak = "\xC2\xA0";
    // Each call takes one no-break space (two bytes) off one end and trims again, so mixed runs of
    // ordinary and no-break spaces disappear too.
    if (text.starts_with(kNoBreak) || text.ends_with(kNoBreak))
        return TrimmedPrice(text.starts_with(kNoBreak) ? text.substr(2) : text.substr(0, text.size() - 2));
    return text;
}

// Works in whole units first, then adds the decimals: "1,234.5" gives 1234, then 123400, then
// 123450 cents. A minus sign is refused like any other character that is not a digit.
std::optional<std::int64_t> ParseAmount(std::string_view text)
{
    const std::size_t point = text.find('.');
    std::string_view whole = text.substr(0, point);
    std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    // Refuses ".50", "12." and "12.345". Later code relies on the fraction having at most two
    // characters.
    if (whole.empty() || (point != std::string_view::npos && (fraction.empty() || fraction.size() > 2)))
        return std::nullopt;
    std::int64_t cents = 0;
    std::size_t groupDigits = 0;
    bool grouped = false;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        const char c = whole[i];
        if (c == ',') {
            // "1,234": the first group has one to three digits, every later one exactly three.
            if (groupDigits == 0 || groupDigits > 3 || (grouped && groupDigits != 3))
                return std::nullopt;
            grouped = true;
            groupDigits = 0;
            continue;
        }
        if (!IsDigit(c))
            return std::nullopt;
        ++groupDigits;
        cents = cents * 10 + (c - '0');
        // Tested after every digit, so cents is at most a thousand million before the next one is
        // added and neither multiplication can overflow, however long the text.
        if (cents * 100 > kMaxCents)
            return std::nullopt;
    }
    // The last group has no comma after it to trigger the check in the loop, so "1,23" and
    // "1,234," are caught here.
    if (grouped && groupDigits != 3)
        return std::nullopt;
    cents *= 100;
    for (std::size_t i = 0; i < 2; ++i) {
        // A missing decimal reads as zero, so "12.5" adds 50 cents and "12" adds none.
        const char c = i < fraction.size() ? fraction[i] : '0';
        if (!IsDigit(c))
            return std::nullopt;
        cents += (c - '0') * (i == 0 ? 10 : 1);
    }
    return cents;
}

} // namespace

// Takes off at most one sign or code and leaves the rest to ParseAmount, so "$12$" and "$12 USD"
// give nothing.
std::optional<Price> ParsePrice(std::string_view text)
{
    text = TrimmedPrice(text);
    Price price;
    for (std::string_view sign : kCurrencySigns) {
        if (text.starts_with(sign)) {
            price.currency = sign;
            text = TrimmedPrice(text.substr(sign.size()));
            break;
        }
        if (text.ends_with(sign)) {
            price.currency = sign;
            text = TrimmedPrice(text.substr(0, text.size() - sign.size()));
            break;
        }
    }
    // The text must be longer than a code, so that an amount can remain. Any three capitals are
    // accepted here; whether they name a real currency is left to IsOfferPrice.
    if (price.currency.empty() && text.size() > kCodeLength) {
        if (IsCurrencyCode(text.substr(0, kCodeLength))) {
            price.currency = text.substr(0, kCodeLength);
            text = TrimmedPrice(text.substr(kCodeLength));
        } else if (IsCurrencyCode(text.substr(text.size() - kCodeLength))) {
            price.currency = text.substr(text.size() - kCodeLength);
            text = TrimmedPrice(text.substr(0, text.size() - kCodeLength));
        }
    }
    const std::optional<std::int64_t> cents = ParseAmount(text);
    if (!cents)
        return std::nullopt;
    price.cents = *cents;
    return price;
}

bool IsOfferPrice(const Price& price)
{
    // Only a currency in the form of a code is looked up, so signs and bare numbers pass on their
    // amount alone.
    return price.cents > 0 && (!IsCurrencyCode(price.currency) || IsIsoCurrencyCode(price.currency));
}

// Merges unreadable and refused prices into one empty result; UncountedReason calls ParsePrice
// itself because it has to tell them apart.
std::optional<Price> OfferPrice(std::string_view text)
{
    std::optional<Price> price = ParsePrice(text);
    if (price && !IsOfferPrice(*price))
        return std::nullopt;
    return price;
}

std::string FormatPrice(const Price& price)
{
    const bool bCode = IsCurrencyCode(price.currency);
    std::string text = bCode ? std::string() : price.currency;
    text += std::to_string(price.cents / 100);
    text += '.';
    const auto fraction = static_cast<int>(price.cents % 100);
    // The two digits are written one by one to keep a leading zero: 1205 cents gives "12.05". This
    // needs cents of zero or more, which ParsePrice ensures.
    text += static_cast<char>('0' + fraction / 10);
    text += static_cast<char>('0' + fraction % 10);
    if (bCode)
        text += " " + price.currency;
    return text;
}

} // namespace folioquest
