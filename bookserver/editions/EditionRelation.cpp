// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bookserver/editions/EditionRelation.h"

#include <algorithm>
#include <array>
#include <set>
#include <tuple>
#include <vector>

namespace folioquest {

namespace {

// Lower-case words of letters and digits; "Loose-leaf" and "e-book" stay one word.
std::vector<std::string> LabelWords(std::string_view text)
{
    // Any byte that is not an ASCII letter, a digit or a hyphen inside a word ends the word, so
    // "3rd Ed. (E-Book)" gives "3rd", "ed" and "e-book".
    std::vector<std::string> words;
    std::string word;
    // Hyphens at a word's end are dropped, so "Loose- leaf" gives "loose" and "leaf". An empty
    // word is never pushed, which DescriptionOf relies on when it reads word[0].
    const auto flush = [&] {
        while (!word.empty() && word.back() == '-')
            word.pop_back();
        if (!word.empty())
            words.push_back(std::move(word));
        // A moved-from string has an unspecified value, so it is emptied before the next word is
        // built in it.
        word.clear();
    };
    for (const char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            word += c;
        else if (c >= 'A' && c <= 'Z')
            word += static_cast<char>(c - 'A' + 'a');
        else if (c == '-' && !word.empty())
            word += c;
        else
            flush();
    }
    // The last word has no separator after it to push it.
    flush();
    return words;
}

// A word's position plus one is its number, so the order matters: "third" is at index 2 and gives
// 3. "Twenty-first" stays one word in LabelWords and is not found here.
constexpr std::array<std::string_view, 20> kOrdinals = { "first", "second", "third", "fourth", "fifth",
    "sixth", "seventh", "eighth", "ninth", "tenth", "eleventh", "twelfth", "thirteenth", "fourteenth",
    "fifteenth", "sixteenth", "seventeenth", "eighteenth", "nineteenth", "twentieth" };

// Words naming the market an edition is made for; each stands for itself.
constexpr std::array<std::string_view, 16> kMarketWords
    = { "international", "global", "indian", "india", "asian", "asia", "economy", "us", "usa", "american",
          "uk", "british", "european", "canadian", "australian", "export" };

// Words naming a format, with the format they stand for.
constexpr std::array<std::pair<std::string_view, std::string_view>, 20> kFormatWords = { {
    { "ebook", "electronic" },
    { "e-book", "electronic" },
    { "electronic", "electronic" },
    { "digital", "electronic" },
    { "kindle", "electronic" },
    { "pdf", "electronic" },
    { "epub", "electronic" },
    { "etext", "electronic" },
    { "loose-leaf", "loose-leaf" },
    { "looseleaf", "loose-leaf" },
    { "binder", "loose-leaf" },
    { "paperback", "paperback" },
    { "softcover", "paperback" },
    { "soft", "paperback" },
    { "hardcover", "hardcover" },
    { "hardback", "hardcover" },
    { "hard", "hardcover" },
    { "cloth", "hardcover" },
    { "spiral", "spiral" },
    { "audio", "audio" },
} };

// The words of a label that describe the edition itself ("Fagles translation", "Norton Critical"): those
// naming no market, no format and no number.
std::set<std::string> DescriptionOf(const std::vector<std::string>& words)
{
    // A set, so that two labels with the same words in another order, or with one repeated,
    // compare equal.
    std::set<std::string> description;
    for (const std::string& word : words) {
        const bool bMarket = std::find(kMarketWords.begin(), kMarketWords.end(), word) != kMarketWords.end();
        const bool bFormat = std::any_of(kFormatWords.begin(), kFormatWords.end(),
            [&word](const auto& format) { return format.first == word; });
        // Catches any word that begins with a digit, so "20th" and "2019" are left out as well as
        // "3".
        const bool bNumber = word[0] >= '0' && word[0] <= '9';
        if (!bMarket && !bFormat && !bNumber && word != "edition" && word != "ed")
            description.insert(word);
    }
    return description;
}

// The set holds views into kMarketWords, not into words, so it may outlive the list it was made
// from. "US" and "USA" are two different markets here.
std::set<std::string_view> MarketsOf(const std::vector<std::string>& words)
{
    std::set<std::string_view> markets;
    for (const std::string& word : words)
        for (const std::string_view market : kMarketWords)
            if (word == market)
                markets.insert(market);
    return markets;
}

// Collects what the words stand for rather than the words: "Kindle" and "PDF" both give
// "electronic", so labels with either compare equal.
std::set<std::string_view> FormatsOf(const std::vector<std::string>& words)
{
    std::set<std::string_view> formats;
    for (const std::string& word : words)
        for (const auto& [name, format] : kFormatWords)
            if (word == name)
                formats.insert(format);
    return formats;
}

// The first run of four digits that reads as a year.
std::optional<int> YearOf(std::string_view published)
{
    // "2019-03-15" gives 2019 at once, because the four digits are followed by a hyphen.
    // "20190315" gives nothing: its first four digits are followed by a fifth, and the rest of the
    // run is then skipped.
    for (std::size_t at = 0; at + 4 <= published.size(); ++at) {
        const std::string_view digits = published.substr(at, 4);
        if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })
            && (at + 4 == published.size() || published[at + 4] < '0' || published[at + 4] > '9'))
            return std::stoi(std::string(digits));
        // Skips the rest of a run that is too short or too long, so that its tail is not taken for
        // a year: without this "12019" would give 2019. The loop's own step then passes the
        // character that ended the run.
        while (at < published.size() && published[at] >= '0' && published[at] <= '9')
            ++at;
    }
    return std::nullopt;
}

// A number of at most three digits, with an ordinal ending ("3rd") or "e" ("3e") or none.
std::optional<int> NumberWord(std::string_view word)
{
    std::size_t digits = 0;
    while (digits < word.size() && word[digits] >= '0' && word[digits] <= '9')
        ++digits;
    // Four digits or more are refused, so a year in a label ("2019 Edition") is not taken for an
    // edition number.
    if (digits == 0 || digits > 3)
        return std::nullopt;
    // Only the listed endings pass: "3e" gives 3, while "12mo" gives nothing.
    const std::string_view rest = word.substr(digits);
    if (!rest.empty() && rest != "st" && rest != "nd" && rest != "rd" && rest != "th" && rest != "e"
        && rest != "ed")
        return std::nullopt;
    // At most three digits come here, so the conversion cannot overflow. "0" and "000" count as no
    // number.
    const int number = std::stoi(std::string(word.substr(0, digits)));
    return number > 0 ? std::optional<int>(number) : std::nullopt;
}

} // namespace

// Goes through the words from the left and returns the first number found, in digits or spelt out.
// "20th Anniversary 3rd Edition" passes over "20th", finds nothing in "anniversary" and returns 3.
std::optional<int> EditionNumber(std::string_view label)
{
    const std::vector<std::string> words = LabelWords(label);
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // "20th Anniversary" counts years, not editions.
        if (i + 1 < words.size() && words[i + 1] == "anniversary")
            continue;
        if (const auto number = NumberWord(word))
            return number;
        const auto ordinal = std::find(kOrdinals.begin(), kOrdinals.end(), word);
        if (ordinal != kOrdinals.end())
            return static_cast<int>(ordinal - kOrdinals.begin()) + 1;
    }
    return std::nullopt;
}

// The tests run from the strongest evidence to the weakest, and the first that decides ends the
// search: "3rd Edition" against "4th International eBook" is a newer edition, although market and
// format differ too. Moving a test changes results for labels that differ in several ways. The
// returned view is one of the header's constants, so it needs no owner.
std::string_view DeriveEditionRelation(const EditionFacts& book, const EditionFacts& other)
{
    const auto bookNumber = EditionNumber(book.label);
    const auto otherNumber = EditionNumber(other.label);
    // Decides only when both labels have a number. Equal numbers, or a number on one side only,
    // leave the relation to the tests below.
    if (bookNumber && otherNumber && *bookNumber != *otherNumber)
        return *otherNumber > *bookNumber ? kNewerEdition : kOlderEdition;
    const std::vector<std::string> bookWords = LabelWords(book.label);
    const std::vector<std::string> otherWords = LabelWords(other.label);
    // Unlike a format, a market named on one side only is a difference: "3rd Edition" against "3rd
    // International Edition" gives "other market".
    if (MarketsOf(bookWords) != MarketsOf(otherWords))
        return kOtherMarket;
    const auto bookFormats = FormatsOf(bookWords);
    const auto otherFormats = FormatsOf(otherWords);
    // A label without a format word says nothing of the format; only two different ones differ.
    if (!bookFormats.empty() && !otherFormats.empty() && bookFormats != otherFormats)
        return kOtherFormat;
    // With a format on one side only, the numbers must agree, and two missing numbers do agree.
    // "3rd eBook" against "3rd" is another format; "3rd eBook" against a label without a number
    // goes on to the years.
    if (bookFormats.empty() != otherFormats.empty() && bookNumber == otherNumber)
        return kOtherFormat;
    // Two editions told apart by what they are, such as two translations, are not one the other's
    // successor, whatever their years.
    const auto bookDescription = DescriptionOf(bookWords);
    const auto otherDescription = DescriptionOf(otherWords);
    // Needs words on both sides: "Revised" against "Annotated" ends here as a plain "edition",
    // while "Revised" against an empty label is still compared by year.
    if (!bookNumber && !otherNumber && !bookDescription.empty() && !otherDescription.empty()
        && bookDescription != otherDescription)
        return kSomeEdition;
    const auto bookYear = YearOf(book.published);
    const auto otherYear = YearOf(other.published);
    // Only the years count, so "2019-03-15" and "2019" are not told apart and give "edition".
    if (bookYear && otherYear && *bookYear != *otherYear)
        return *otherYear > *bookYear ? kNewerEdition : kOlderEdition;
    return kSomeEdition;
}

// Newer and older change places; another format or market is the same from both sides. Any other
// text, unknown words included, comes back as the plain "edition".
std::string_view InverseEditionRelation(std::string_view relation)
{
    if (relation == kNewerEdition)
        return kOlderEdition;
    if (relation == kOlderEdition)
        return kNewerEdition;
    if (relation == kOtherFormat)
        return kOtherFormat;
    if (relation == kOtherMarket)
        return kOtherMarket;
    return kSomeEdition;
}

void SortNewestFirst(std::vector<OtherEdition>& editions)
{
    // A missing year or number counts as 0 and so sorts after any real one. Dates compare as text:
    // within 2019, "2019-03-15" comes before "2019-01-10", and both come before a bare "2019".
    const auto key = [](const OtherEdition& edition) {
        return std::tuple(YearOf(edition.book.published).value_or(0), edition.book.published,
            EditionNumber(edition.book.edition).value_or(0));
    };
    std::sort(editions.begin(), editions.end(), [&key](const OtherEdition& a, const OtherEdition& b) {
        const auto keyA = key(a);
        const auto keyB = key(b);
        if (keyA != keyB)
            return keyA > keyB;
        // std::sort does not keep the order of equal elements, so without this test editions with
        // equal keys could change places.
        return a.book.isbn < b.book.isbn;
    });
}

// Codes are compared as exact text, two digits with the leading zero, so "3" gives nothing.
std::optional<std::string_view> OnixProductRelation(std::string_view code)
{
    if (code == "03")
        return kOlderEdition;
    if (code == "05")
        return kNewerEdition;
    if (code == "06" || code == "13" || code == "27")
        return kOtherFormat;
    if (code == "32" || code == "33")
        return kOtherMarket;
    // An empty result, rather than the plain "edition", lets a caller tell a product that is no
    // edition at all from one whose relation is vague.
    return std::nullopt;
}

} // namespace folioquest
