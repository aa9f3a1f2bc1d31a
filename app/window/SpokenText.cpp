// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/SpokenText.h"

#include <string_view>

namespace folioquest {

namespace {

// The number and its noun, the singular for exactly 1: 1 gives "1 book", while 0 and 11 give "0
// books" and "11 books".
std::string Count(std::size_t n, std::string_view one, std::string_view many)
{
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// Line nLine of a book row, without the label the row gives it ("By: ").
std::string RowLine(const std::string& strRow, int nLine, std::string_view label = {})
{
    std::size_t nStart = 0;
    for (int i = 0; i < nLine; ++i) {
        const std::size_t nBreak = strRow.find('\n', nStart);
        if (nBreak == std::string::npos)
            return {};
        nStart = nBreak + 1;
    }
    // On the last line find gives npos; npos - nStart is still longer than what is left, and
    // substr stops at the end of the text.
    std::string line = strRow.substr(nStart, strRow.find('\n', nStart) - nStart);
    // The label goes before the trailing blanks do: a line of just "By: " matches it whole and
    // becomes empty. Trimmed first, it would be "By:", match no label and be spoken as the author.
    if (!label.empty() && std::string_view(line).starts_with(label))
        line.erase(0, label.size());
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r'))
        line.pop_back();
    return line;
}

} // namespace

std::string SearchResultsSpoken(std::optional<std::uint32_t> foundBooks, std::size_t nRowsShown,
    std::uint32_t nPage, std::uint32_t nPages)
{
    const std::string strPage = "page " + std::to_string(nPage) + " of " + std::to_string(nPages);
    // A count of 0 is still a count and is spoken as "0 books found"; only a missing one falls
    // back to the rows shown.
    if (foundBooks)
        return Count(*foundBooks, "book", "books") + " found, " + strPage;
    return Count(nRowsShown, "book", "books") + " on " + strPage;
}

std::string BookDetailsSpoken(const std::string& strRowText, const BookDetails& details)
{
    std::string strSpoken = RowLine(strRowText, 0);
    // A row without an author line, or with an empty one, leaves out the " by " part altogether.
    if (const std::string strAuthor = RowLine(strRowText, 1, "By: "); !strAuthor.empty())
        strSpoken += " by " + strAuthor;
    // This return must stay ahead of front(), which needs at least one offer.
    if (details.offers.empty())
        return strSpoken + ", no offers";
    const BookOffer& first = details.offers.front();
    strSpoken += ", " + Count(details.offers.size(), "offer", "offers") + ", the first " + first.price;
    if (!first.note.empty())
        strSpoken += " (" + first.note + ")";
    if (!first.store.empty())
        strSpoken += " at " + first.store;
    return strSpoken;
}

std::string SavedListSpoken(std::size_t nBooks, const std::string& strTotal)
{
    // An empty list is announced without strTotal, whatever that holds.
    if (nBooks == 0)
        return "My List is empty";
    const std::string strCount = Count(nBooks, "book", "books");
    // The term's total starts with the count itself.
    if (std::string_view(strTotal).starts_with(strCount))
        return "My List, " + strTotal;
    // A total that does not begin with the count gets the count put before it; with no total, the
    // count stands alone, as in "My List, 3 books".
    return strTotal.empty() ? "My List, " + strCount : "My List, " + strCount + ", " + strTotal;
}

std::string OffersListName(const std::string& strRowText)
{
    const std::string strTitle = RowLine(strRowText, 0);
    return strTitle.empty() ? "Offers" : "Offers for " + strTitle;
}

} // namespace folioquest
