// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ResultsWords.h"

#include "AsciiText.h"

#include <algorithm>
#include <array>

namespace folioquest {

namespace {

// "a", "a and b", "a, b and c".
std::string ListedWords(const std::vector<std::string>& words)
{
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // With three words, ", " goes before index 1 and " and " before index 2, where i + 1
        // equals the size.
        if (i > 0)
            text += i + 1 == words.size() ? " and " : ", ";
        text += words[i];
    }
    return text;
}

} // namespace

bool IsEmptySearch(std::string_view keywords)
{
    return Trimmed(keywords, IsCSpace).empty();
}

std::string ResultsCaption(std::optional<std::uint32_t> foundBooks, std::size_t nRowsShown,
    std::uint32_t nPages, std::string_view keywords)
{
    const std::string strFor = " for \u201C" + std::string(Trimmed(keywords, IsCSpace)) + "\u201D";
    // Rows on one page tell nothing of the other pages, so no number is given. The test is for a
    // missing count, not for zero: a count of 0 still gives "0 books".
    if (!foundBooks && nPages > 1)
        return "Books" + strFor;
    const std::uint64_t nBooks = foundBooks ? *foundBooks : nRowsShown;
    return std::to_string(nBooks) + (nBooks == 1 ? " book" : " books") + strFor;
}

std::string UncountedOffersLine(const std::vector<BookOffer>& offers, const PriceRules& rules)
{
    // What the student can change, in the order Preferences shows it; then what never counts.
    enum Kind { kNew, kUsed, kRental, kNoCondition, kLeftOutStore, kKinds };
    // Indexed by Kind, so the two must change together. Each text starts with a lower-case ASCII
    // letter, which the capital made below relies on.
    static constexpr std::array<const char*, kKinds> kWords { "new books", "used books", "rentals",
        "offers without a condition", "offers of stores you left out" };
    std::array<bool, kKinds> seen {};
    bool bNeverCounted = false;
    for (const BookOffer& offer : offers) {
        // Tested first, because no preference can make such an offer count. A price text that does
        // not parse is not caught here and goes on to the store and condition tests.
        if (const std::optional<Price> price = ParsePrice(offer.price); price && !IsOfferPrice(*price)) {
            bNeverCounted = true;
            continue;
        }
        // A left-out store is the reason given even when the offer's condition is not counted
        // either, so one offer marks at most one kind.
        if (std::find(rules.leftOutStores.begin(), rules.leftOutStores.end(), offer.store)
            != rules.leftOutStores.end()) {
            seen[kLeftOutStore] = true;
            continue;
        }
        const Condition condition = ConditionOf(offer.note);
        if (rules.Counts(condition))
            continue;
        seen[condition == Condition::New         ? kNew
                : condition == Condition::Used   ? kUsed
                : condition == Condition::Rental ? kRental
                                                 : kNoCondition]
            = true;
    }
    std::vector<std::string> words;
    for (std::size_t nKind = 0; nKind < kKinds; ++nKind)
        if (seen[nKind])
            words.emplace_back(kWords[nKind]);
    std::string line;
    if (!words.empty()) {
        line = ListedWords(words) + " are not counted: change it in Preferences";
        // For "rentals", 'r' - 'a' + 'A' is 114 - 97 + 65 = 82, which is 'R'.
        line[0] = char(line[0] - 'a' + 'A');
    }
    if (bNeverCounted)
        line += std::string(line.empty() ? "" : ". ") + "Offers without a real price are never counted";
    return line;
}

} // namespace folioquest
