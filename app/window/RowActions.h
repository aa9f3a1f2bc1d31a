// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a press on a list row does, by the view, the cell and the way it was pressed.
#include "app/window/ViewMode.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace folioquest {

enum class RowTrigger {
    Click, // a left click on the cell
    Enter, // Enter on the current row
    Delete, // Delete on the current row
    Press, // a cell picture's press action (assistive technology)
};

enum class RowAction {
    None,
    OpenAndSave, // open the book of the row, keeping it in the saved list first
    Open, // open the book of the row
    BuyNow, // open the offer's store page
    AskRemove, // ask whether to take the book off the saved list
};

// The columns of the list's pictures: Compare Prices in the results and the saved list, Buy Now in the
// offers, Remove in the saved list.
inline constexpr int kComparePricesColumn = 1;
inline constexpr int kBuyNowColumn = 2;
inline constexpr int kRemoveColumn = 2;

// nView is the window's view mode (offers do nothing while their cover is still loading); nColumn the
// clicked or pressed cell's column (-1 for keys); a message row names no book and does nothing.
RowAction RowActionFor(ViewMode view, int nColumn, RowTrigger trigger, bool bMessageRow);

// The web address that book row nRow of view stands for: an offer's store page, or in the saved list the
// store page of the book's lowest price seen (fnLowestLink of its row). Nothing in other views and for rows
// past the lists.
std::optional<std::string> RowLink(ViewMode view, std::size_t nRow,
    const std::vector<std::string>& arrOfferLinks, const std::vector<std::string>& arrSavedBooks,
    const std::function<std::optional<std::string>(const std::string& strRow)>& fnLowestLink);

} // namespace folioquest
