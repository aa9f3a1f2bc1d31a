// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PriceRules.h"

#include "PriceMemory.h"
#include "service/AsciiText.h"

#include <algorithm>

namespace folioquest {

namespace {

// Splits at each character that IsAlpha refuses, so digits, hyphens and commas only separate
// words: "Pre-owned, 2nd" gives pre, owned, nd.
std::vector<std::string> LowerWords(std::string_view text)
{
    // Starting with one empty word keeps back() valid from the first character on. A run of
    // separators opens just one new word, because an empty last word is used again.
    std::vector<std::string> words(1);
    for (const char c : text) {
        if (IsAlpha(c))
            words.back() += ToLower(c);
        else if (!words.back().empty())
            words.emplace_back();
    }
    // The last word is empty when the text is empty or ends in a separator. An empty text
    // therefore gives an empty list.
    if (words.back().empty())
        words.pop_back();
    return words;
}

// Other is absent because it has no word to show or store. The order here is the order of the
// words in both CountedConditionsText and ConditionsSetting.
constexpr Condition kConditions[] = { Condition::New, Condition::Used, Condition::Rental };

} // namespace

Condition ConditionOf(std::string_view note)
{
    const std::vector<std::string> words = LowerWords(note);
    // The bounds test comes first, so the last word is never compared with one past the end. Pairs
    // are needed because LowerWords breaks "second-hand" into two words.
    const auto pair = [&words](std::size_t i, const char* pszFirst, const char* pszSecond) {
        return i + 1 < words.size() && words[i] == pszFirst && words[i + 1] == pszSecond;
    };
    bool bNew = false;
    bool bUsed = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // "Rental", "Rent", "Rented": whatever else the note says, the book goes back.
        if (words[i].starts_with("rent"))
            return Condition::Rental;
        if (words[i] == "used" || words[i] == "preowned" || words[i] == "secondhand" || pair(i, "like", "new")
            || pair(i, "pre", "owned") || pair(i, "second", "hand"))
            bUsed = true;
        else if (words[i] == "new" && !(i > 0 && words[i - 1] == "like"))
            bNew = true;
    }
    // Used is asked before New, so a note naming both, such as "New and used", is taken as Used.
    if (bUsed)
        return Condition::Used;
    return bNew ? Condition::New : Condition::Other;
}

const char* ConditionWord(Condition condition)
{
    switch (condition) {
    case Condition::New:
        return "new";
    case Condition::Used:
        return "used";
    case Condition::Rental:
        return "rental";
    case Condition::Other:
        break;
    }
    return "";
}

bool PriceRules::Counts(Condition condition) const
{
    switch (condition) {
    case Condition::New:
        return bNew;
    case Condition::Used:
        return bUsed;
    case Condition::Rental:
        return bRental;
    case Condition::Other:
        // With the default rules, where bRental is false, an offer with an empty note is therefore
        // not counted.
        return bNew && bUsed && bRental;
    }
    return false;
}

bool PriceRules::Counts(std::string_view store, std::string_view note) const
{
    // Store names are compared exactly, capitals included, and a match refuses the offer whatever
    // its condition.
    if (std::find(leftOutStores.begin(), leftOutStores.end(), store) != leftOutStores.end())
        return false;
    return Counts(ConditionOf(note));
}

bool PriceRules::CountsEveryOffer() const
{
    return bNew && bUsed && bRental && leftOutStores.empty();
}

// Goes through the same tests in the same order as Counts(store, note), so the text is empty
// exactly when that returns true. A rule added to one has to be added to the other.
std::string UncountedReason(std::string_view store, std::string_view note, const PriceRules& rules)
{
    if (std::find(rules.leftOutStores.begin(), rules.leftOutStores.end(), store) != rules.leftOutStores.end())
        return "Not counted: a store left out";
    const Condition condition = ConditionOf(note);
    if (rules.Counts(condition))
        return {};
    if (condition == Condition::Other)
        return "Not counted: no condition given";
    return std::string("Not counted: ") + ConditionWord(condition);
}

std::string UncountedReason(
    std::string_view store, std::string_view note, std::string_view price, const PriceRules& rules)
{
    // The price is judged before store and condition. IsOfferPrice refuses for two reasons only,
    // so a refused price above zero must have failed on its currency code; "0.00 ZZZ" is reported
    // as zero. A text that does not parse falls through to the other rules.
    if (const std::optional<Price> read = ParsePrice(price); read && !IsOfferPrice(*read))
        return read->cents <= 0 ? "Not counted: a price of zero" : "Not counted: no currency of ISO 4217";
    return UncountedReason(store, note, rules);
}

std::string CountedConditionsText(const PriceRules& rules)
{
    std::vector<std::string> words;
    for (const Condition condition : kConditions)
        if (rules.Counts(condition))
            words.emplace_back(ConditionWord(condition));
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // The last word is joined with "or", the earlier ones with commas: three words give "new,
        // used or rental", two give "new or used", one stands alone.
        if (i > 0)
            text += i + 1 == words.size() ? " or " : ", ";
        text += words[i];
    }
    return text;
}

std::string ConditionsSetting(const PriceRules& rules)
{
    std::string text;
    for (const Condition condition : kConditions) {
        if (!rules.Counts(condition))
            continue;
        std::string word = ConditionWord(condition);
        // Safe to index, since each condition in kConditions has a word in small letters; 'n'
        // becomes 'N'.
        word[0] = static_cast<char>(word[0] - 'a' + 'A');
        text += (text.empty() ? "" : ",") + word;
    }
    return text;
}

// The rules come in by value, so the caller's left-out stores pass through unchanged while the
// text alone decides the three conditions. One unknown word refuses the whole text.
std::optional<PriceRules> ReadConditionsSetting(std::string_view text, PriceRules rules)
{
    rules.bNew = rules.bUsed = rules.bRental = false;
    const std::vector<std::string> words = LowerWords(text);
    for (const std::string& word : words) {
        if (word == "new")
            rules.bNew = true;
        else if (word == "used")
            rules.bUsed = true;
        else if (word == "rental")
            rules.bRental = true;
        else
            return std::nullopt;
    }
    if (!rules.bNew && !rules.bUsed && !rules.bRental)
        return std::nullopt;
    return rules;
}

namespace {

// The first usable offer fixes the currency, and later offers in another currency are passed over,
// not converted: $20, €5, $18 gives index 2. The result is an index into offers, not a copy.
template <typename Counted>
std::optional<std::size_t> Lowest(const std::vector<SeenOffer>& offers, const Counted& counted)
{
    std::optional<std::size_t> lowest;
    for (std::size_t i = 0; i < offers.size(); ++i) {
        const std::optional<Price>& price = offers[i].price;
        if (!price || !IsOfferPrice(*price) || !counted(offers[i]))
            continue;
        if (!lowest) {
            lowest = i;
            continue;
        }
        const Price& best = *offers[*lowest].price;
        // A strict comparison keeps the earlier of two equal prices.
        if (price->currency == best.currency && price->cents < best.cents)
            lowest = i;
    }
    return lowest;
}

} // namespace

std::optional<std::size_t> LowestOffer(const std::vector<SeenOffer>& offers)
{
    // Accepting every offer here lifts only the student's rules; Lowest still skips missing prices
    // and those IsOfferPrice refuses.
    return Lowest(offers, [](const SeenOffer&) { return true; });
}

std::optional<std::size_t> LowestCountedOffer(const std::vector<SeenOffer>& offers, const PriceRules& rules)
{
    return Lowest(offers, [&rules](const SeenOffer& offer) { return rules.Counts(offer.store, offer.note); });
}

// The currency is fixed by the first counted offer of this condition, so the results for New and
// Used can be in different currencies.
std::optional<std::size_t> LowestOfCondition(
    const std::vector<SeenOffer>& offers, const PriceRules& rules, Condition condition)
{
    return Lowest(offers, [&rules, condition](const SeenOffer& offer) {
        return rules.Counts(offer.store, offer.note) && ConditionOf(offer.note) == condition;
    });
}

std::vector<Price> SumByCurrency(const std::vector<Price>& prices)
{
    std::vector<Price> sums;
    for (const Price& price : prices) {
        // Currencies match by their exact text, so "$" and "US$" make separate sums. For $10, €5
        // and $2.50 the result is $12.50, then €5.
        const auto same = std::find_if(
            sums.begin(), sums.end(), [&price](const Price& sum) { return sum.currency == price.currency; });
        if (same == sums.end())
            sums.push_back(price);
        else
            same->cents += price.cents;
    }
    return sums;
}

} // namespace folioquest
