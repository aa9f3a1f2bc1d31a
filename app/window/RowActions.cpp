// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/RowActions.h"

namespace folioquest {

// Only decides and changes nothing; the caller carries the action out. A message row is ruled out
// before the view is looked at.
RowAction RowActionFor(ViewMode view, int nColumn, RowTrigger trigger, bool bMessageRow)
{
    if (bMessageRow)
        return RowAction::None;
    switch (view) {
    case ViewSearchResults:
        // A click anywhere on a result opens it; Enter and the picture's press as well.
        return trigger == RowTrigger::Delete ? RowAction::None : RowAction::OpenAndSave;
    case ViewBookDetails:
        // Enter acts on the row as a whole, whatever nColumn is.
        if (trigger == RowTrigger::Enter)
            return RowAction::BuyNow;
        // The mouse and the picture's press count only in the buy column; elsewhere in the row
        // they do nothing.
        if ((trigger == RowTrigger::Click || trigger == RowTrigger::Press) && nColumn == kBuyNowColumn)
            return RowAction::BuyNow;
        return RowAction::None;
    case ViewSavedList:
        switch (trigger) {
        case RowTrigger::Enter:
            return RowAction::Open;
        case RowTrigger::Delete:
            return RowAction::AskRemove;
        case RowTrigger::Click:
        case RowTrigger::Press:
            if (nColumn == kComparePricesColumn)
                return RowAction::Open;
            if (nColumn == kRemoveColumn)
                return RowAction::AskRemove;
            return RowAction::None;
        }
        // Reached only by a trigger that is none of the four cases above.
        return RowAction::None;
    default:
        return RowAction::None;
    }
}

// An index past the end gives nullopt: with 3 offer links, row 3 has none. For a saved book the
// link is looked up only now, through fnLowestLink, which may itself find none and must not be
// empty in that view.
std::optional<std::string> RowLink(ViewMode view, std::size_t nRow,
    const std::vector<std::string>& arrOfferLinks, const std::vector<std::string>& arrSavedBooks,
    const std::function<std::optional<std::string>(const std::string& strRow)>& fnLowestLink)
{
    if (view == ViewBookDetails && nRow < arrOfferLinks.size())
        return arrOfferLinks[nRow];
    if (view == ViewSavedList && nRow < arrSavedBooks.size())
        return fnLowestLink(arrSavedBooks[nRow]);
    return std::nullopt;
}

} // namespace folioquest
