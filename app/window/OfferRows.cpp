// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/OfferRows.h"

#include "listview/ListCtrlEx.h"
#include "service/ResultsWords.h"

using namespace folioquest;

// Row n, link n and offer n belong together, which RowLink relies on. Rows go in from index 0,
// ahead of any the list already has.
std::vector<std::string> InsertOfferRows(CListCtrlEx& list, const std::vector<BookOffer>& offers)
{
    std::vector<std::string> arrLinks;
    for (std::size_t nRow = 0; nRow < offers.size(); ++nRow) {
        const BookOffer& offer = offers[nRow];
        arrLinks.push_back(offer.link);
        list.InsertItem(int(nRow), offer.store);
        list.SetItemText(int(nRow), 1, PriceCell(offer));
    }
    return arrLinks;
}

std::string DimUncountedOffers(
    CListCtrlEx& list, const std::vector<BookOffer>& offers, const PriceRules& rules)
{
    // Matches rows to offers by index, so it needs the same offers as InsertOfferRows, and stops
    // at the shorter of the two. Counted offers are passed on as well, so new rules can replace an
    // earlier answer.
    for (std::size_t nRow = 0; nRow < offers.size() && int(nRow) < list.GetItemCount(); ++nRow)
        list.SetItemDimmed(
            int(nRow), UncountedReason(offers[nRow].store, offers[nRow].note, offers[nRow].price, rules));
    list.viewport()->update();
    return UncountedOffersLine(offers, rules);
}
