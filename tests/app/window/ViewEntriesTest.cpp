// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// What entering each view of the main window puts up, view by view.
#include "app/window/ViewEntries.h"
#include "app/window/Pictures.h"

#include <gtest/gtest.h>

using namespace folioquest;

namespace {

struct ViewCase
{
    ViewMode view;
    std::optional<WindowTab> tab;
    bool bAbandonsRequest;
    bool bSearchBox;
    bool bPageButtons;
    bool bBack;
    bool bProgress;
    std::optional<ListView> list;
    const char* pszListName; // for a book row "Calculus\nBy: M. Spivak"
    unsigned nMainPicture;
    bool bCover;
};

const ViewCase kViewCases[] = {
    // Home: the search box and its instructions; whatever travels is abandoned.
    { ViewHome, WindowTab::Search, true, true, false, false, false, std::nullopt, "", kHomeInstructions,
        false },
    // Results and details wait for their own request behind the bar.
    { ViewSearchResults, WindowTab::Search, false, false, true, false, true, ListView::SearchResults,
        "Search results", 0, false },
    // Details keep the tab they were opened from, and are the only view with Back and a cover.
    { ViewBookDetails, std::nullopt, false, false, false, true, true, ListView::BookDetails,
        "Offers for Calculus", kDetailsPanel, true },
    { ViewCoverDownload, std::nullopt, false, false, false, true, true, ListView::BookDetails,
        "Offers for Calculus", kDetailsPanel, true },
    { ViewSavedList, WindowTab::Saved, true, false, false, false, false, ListView::SavedList, "My List", 0,
        false },
    { ViewInformation, WindowTab::Information, true, false, false, false, false, std::nullopt, "", 0, false },
};

class ViewEntryTest : public testing::TestWithParam<ViewCase>
{
};

} // namespace

TEST_P(ViewEntryTest, PutsUpTheViewsParts)
{
    const ViewCase& c = GetParam();
    const ViewEntry& entry = ViewEntryFor(c.view);
    SCOPED_TRACE(testing::Message() << "view " << c.view);
    EXPECT_EQ(entry.tab, c.tab);
    EXPECT_EQ(entry.bAbandonsRequest, c.bAbandonsRequest);
    EXPECT_EQ(entry.bSearchBox, c.bSearchBox);
    EXPECT_EQ(entry.bPageButtons, c.bPageButtons);
    EXPECT_EQ(entry.bBack, c.bBack);
    EXPECT_EQ(entry.bProgress, c.bProgress);
    EXPECT_EQ(entry.list, c.list);
    EXPECT_EQ(ListNameOf(entry, "Calculus\nBy: M. Spivak"), c.pszListName);
    EXPECT_EQ(entry.nMainPicture, c.nMainPicture);
    EXPECT_EQ(entry.bCover, c.bCover);
}

INSTANTIATE_TEST_SUITE_P(Views, ViewEntryTest, testing::ValuesIn(kViewCases));

TEST(ViewEntry, ADetailsListIsNamedOffersWithoutATitle)
{
    EXPECT_EQ(ListNameOf(ViewEntryFor(ViewBookDetails), ""), "Offers");
}
