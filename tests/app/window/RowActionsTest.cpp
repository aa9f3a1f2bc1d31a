// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// What a press on a list row does, for every view, cell and way of pressing.
#include "app/window/RowActions.h"

#include <gtest/gtest.h>

using namespace folioquest;

namespace {

struct RowCase
{
    ViewMode view;
    int nColumn;
    RowTrigger trigger;
    bool bMessageRow;
    RowAction expected;
};

constexpr RowCase kCases[] = {
    // Results: a click anywhere on a book opens it and keeps it; so do Enter and the picture.
    { ViewSearchResults, 0, RowTrigger::Click, false, RowAction::OpenAndSave },
    { ViewSearchResults, 1, RowTrigger::Click, false, RowAction::OpenAndSave },
    { ViewSearchResults, -1, RowTrigger::Click, false, RowAction::OpenAndSave },
    { ViewSearchResults, -1, RowTrigger::Enter, false, RowAction::OpenAndSave },
    { ViewSearchResults, 1, RowTrigger::Press, false, RowAction::OpenAndSave },
    { ViewSearchResults, -1, RowTrigger::Delete, false, RowAction::None },
    // A message names no book, whatever its text and however it is pressed.
    { ViewSearchResults, 0, RowTrigger::Click, true, RowAction::None },
    { ViewSearchResults, 1, RowTrigger::Press, true, RowAction::None },
    { ViewSearchResults, -1, RowTrigger::Enter, true, RowAction::None },
    { ViewBookDetails, 2, RowTrigger::Click, true, RowAction::None },
    // Offers: only Buy Now's cell, Enter and the picture's press buy.
    { ViewBookDetails, 0, RowTrigger::Click, false, RowAction::None },
    { ViewBookDetails, 1, RowTrigger::Click, false, RowAction::None },
    { ViewBookDetails, 2, RowTrigger::Click, false, RowAction::BuyNow },
    { ViewBookDetails, -1, RowTrigger::Enter, false, RowAction::BuyNow },
    { ViewBookDetails, 2, RowTrigger::Press, false, RowAction::BuyNow },
    { ViewBookDetails, -1, RowTrigger::Delete, false, RowAction::None },
    // While the cover is on its way the offers do nothing.
    { ViewCoverDownload, 2, RowTrigger::Click, false, RowAction::None },
    { ViewCoverDownload, -1, RowTrigger::Enter, false, RowAction::None },
    { ViewCoverDownload, 2, RowTrigger::Press, false, RowAction::None },
    // Saved list: Compare Prices opens without saving again, Remove asks.
    { ViewSavedList, 0, RowTrigger::Click, false, RowAction::None },
    { ViewSavedList, 1, RowTrigger::Click, false, RowAction::Open },
    { ViewSavedList, 2, RowTrigger::Click, false, RowAction::AskRemove },
    { ViewSavedList, -1, RowTrigger::Enter, false, RowAction::Open },
    { ViewSavedList, -1, RowTrigger::Delete, false, RowAction::AskRemove },
    { ViewSavedList, 1, RowTrigger::Press, false, RowAction::Open },
    { ViewSavedList, 2, RowTrigger::Press, false, RowAction::AskRemove },
    // Views without a list.
    { ViewHome, 0, RowTrigger::Click, false, RowAction::None },
    { ViewInformation, -1, RowTrigger::Enter, false, RowAction::None },
};

class RowActionTest : public testing::TestWithParam<RowCase>
{
};

} // namespace

TEST_P(RowActionTest, DecidesByViewCellAndTrigger)
{
    const RowCase& c = GetParam();
    EXPECT_EQ(RowActionFor(c.view, c.nColumn, c.trigger, c.bMessageRow), c.expected)
        << "view " << c.view << ", column " << c.nColumn << ", trigger " << int(c.trigger) << ", message "
        << c.bMessageRow;
}

INSTANTIATE_TEST_SUITE_P(Cases, RowActionTest, testing::ValuesIn(kCases));

TEST(RowLinkTest, AnOfferOrASavedBooksLowestPriceNamesTheRowsAddress)
{
    const std::vector<std::string> arrOffers { "https://campus.example/b", "" };
    const std::vector<std::string> arrSaved { "Calculus\nISBN: 9780914098911\n",
        "Algebra\nISBN: 9780131816299\n" };
    // Only the first saved book has a lowest price seen.
    std::vector<std::string> arrAsked;
    const auto lowest = [&arrAsked](const std::string& strRow) -> std::optional<std::string> {
        arrAsked.push_back(strRow);
        if (strRow.starts_with("Calculus"))
            return "https://shop.example/calculus";
        return std::nullopt;
    };
    const struct
    {
        ViewMode view;
        std::size_t nRow;
        std::optional<std::string> expected;
    } kLinks[] = {
        { ViewBookDetails, 0, "https://campus.example/b" },
        // An offer without a link names an empty address, which no policy opens.
        { ViewBookDetails, 1, "" },
        { ViewBookDetails, 2, std::nullopt },
        { ViewSavedList, 0, "https://shop.example/calculus" },
        { ViewSavedList, 1, std::nullopt },
        { ViewSavedList, 2, std::nullopt },
        // Views whose rows carry no address of their own.
        { ViewSearchResults, 0, std::nullopt },
        { ViewHome, 0, std::nullopt },
    };
    for (const auto& c : kLinks)
        EXPECT_EQ(RowLink(c.view, c.nRow, arrOffers, arrSaved, lowest), c.expected)
            << "view " << c.view << ", row " << c.nRow;
    // The price memory is asked about saved books only, and only about the row in question.
    EXPECT_EQ(arrAsked, (std::vector<std::string> { arrSaved[0], arrSaved[1] }));
}
