// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's geometry: dialog units to pixels at both DPIs, the layout rule and each view's
// rectangles and list set-up.
#include "app/window/DialogLayout.h"

#include <gtest/gtest.h>

using namespace folioquest;

namespace {

TEST(DialogLayoutTest, BaseUnitsAndClientSizeFollowTheDpi)
{
    // The client sizes fit a window of 635 by 370 dialog units, x in quarters of cx and y in
    // eighths of cy: at 96 DPI 635 * 6 / 4 = 952.5 gives 953 and 370 * 13 / 8 = 601.25 gives 601.
    struct Case
    {
        int nDpi;
        int cx, cy;
        QSize szClient;
        int nLayoutScale;
    };
    const Case arrCases[] = {
        { 96, 6, 13, QSize(953, 601), 100 },
        { 120, 7, 16, QSize(1111, 740), 125 },
        { 144, 9, 19, QSize(1429, 879), 125 },
    };
    for (const Case& c : arrCases) {
        SCOPED_TRACE(c.nDpi);
        const DialogBaseUnits units = BaseUnitsForDpi(c.nDpi);
        EXPECT_EQ(units.cx, c.cx);
        EXPECT_EQ(units.cy, c.cy);
        EXPECT_EQ(MainClientSize(units), c.szClient);
        // The scale is asked for the expected height, so a wrong MainClientSize fails on its own
        // line only. Heights 740 and 879 share 125: the scale does not go on growing with the DPI.
        EXPECT_EQ(LayoutScaleForClientHeight(c.szClient.height()), c.nLayoutScale);
    }
}

TEST(DialogLayoutTest, LargeLayoutOnlyAbove640Pixels)
{
    EXPECT_EQ(LayoutScaleForClientHeight(640), 100);
    EXPECT_EQ(LayoutScaleForClientHeight(641), 125);
}

TEST(DialogLayoutTest, ControlsMapEachEdgeWithRounding)
{
    const DialogBaseUnits units = BaseUnitsForDpi(96);
    // 187 * 6 / 4 = 280.5 and 68 * 13 / 8 = 110.5 round away from zero.
    EXPECT_EQ(MainControlRect(IDC_MAIN_PICTURE, units), RectFromEdges(281, 111, 665, 398));
    // Edges are rounded one by one, not the size: the top, 4 * 13 / 8 = 6.5, gives 7 and the
    // bottom, 37 * 13 / 8 = 60.125, gives 60, so the tab is 53 high although 33 units alone would
    // round to 54.
    EXPECT_EQ(MainControlRect(IDC_SEARCH_TAB, units), RectFromEdges(306, 7, 399, 60));
    EXPECT_EQ(MainControlRect(IDC_KEYWORDS, units), RectFromEdges(329, 427, 623, 460));
    EXPECT_EQ(MainControlRect(IDC_COVER, units), QRect());
    EXPECT_EQ(MainTemplateControls().front().nId, IDC_KEYWORDS);
    EXPECT_EQ(MainTemplateControls().back().nId, IDC_SEARCH_BUTTON);
    EXPECT_EQ(SplashClientSize(units), QSize(665, 444));
}

TEST(DialogLayoutTest, ViewRectanglesPerLayout)
{
    EXPECT_EQ(BandHeight(100), 65);
    EXPECT_EQ(BandHeight(125), 85);
    EXPECT_EQ(DetailsPanelRect(100), QRect(25, 100, 915, 160));
    EXPECT_EQ(DetailsPanelRect(125), QRect(25, 130, 1080, 180));
    // The view's top is one pixel less than the band's height, 64 for 65 and 84 for 85, and it
    // ends at the client area's edges.
    EXPECT_EQ(InformationViewRect(QSize(953, 601), 100), RectFromEdges(0, 64, 953, 601));
    EXPECT_EQ(InformationViewRect(QSize(1111, 740), 125), RectFromEdges(0, 84, 1111, 740));
    EXPECT_EQ(InformationLinkRect(100), RectFromEdges(239, 110, 475, 134));
    EXPECT_EQ(InformationLinkRect(125), RectFromEdges(279, 134, 556, 149));
    // The cover sits at 15, 15 and is 30 smaller than the picture each way, 180 by 240 giving 150
    // by 210; an empty picture must give an empty size, not -30.
    EXPECT_EQ(CoverRectForPicture(QSize(180, 240)), QRect(15, 15, 150, 210));
    EXPECT_EQ(CoverRectForPicture(QSize(0, 0)).size(), QSize(0, 0));
}

TEST(DialogLayoutTest, ListConfigurationsOfTheThreeViews)
{
    struct Case
    {
        ListView view;
        int nLayoutScale;
        QRect rcLaidOut;
        int nRowLines;
        bool bHighlight;
        std::vector<unsigned> arrPictures;
        std::vector<int> arrWidths;
        bool bHeader;
    };
    const Case arrCases[] = {
        { ListView::SearchResults, 100, RectFromEdges(19, 105, 930, 500), 6, false, { 132 }, { 700, 200 },
            false },
        { ListView::SearchResults, 125, RectFromEdges(19, 125, 1080, 640), 6, false, { 132 }, { 850, 200 },
            false },
        { ListView::BookDetails, 100, RectFromEdges(30, 270, 930, 600), 1, true, { 131 }, { 500, 240, 200 },
            true },
        { ListView::BookDetails, 125, RectFromEdges(30, 320, 1080, 710), 1, true, { 131 }, { 700, 240, 200 },
            true },
        { ListView::SavedList, 100, RectFromEdges(40, 70, 910, 580), 5, true, { 132, 133 },
            { 500, 240, 2400 }, false },
        { ListView::SavedList, 125, RectFromEdges(19, 105, 1085, 710), 5, true, { 132, 133 },
            { 770, 150, 2400 }, false },
    };
    for (const Case& c : arrCases) {
        // The view and the scale in one number: a view of value 1 at scale 125 would read 1125.
        SCOPED_TRACE(int(c.view) * 1000 + c.nLayoutScale);
        const ListConfiguration config = ListConfigurationFor(c.view, c.nLayoutScale);
        // The window is one pixel larger on each side than the table's rectangle: edges 19, 105,
        // 930, 500 become 18, 104, 931, 501.
        EXPECT_EQ(config.rcWindow, c.rcLaidOut.adjusted(-1, -1, 1, 1));
        EXPECT_EQ(config.nRowLines, c.nRowLines);
        EXPECT_EQ(config.bHighlightSelection, c.bHighlight);
        EXPECT_EQ(config.arrPictures, c.arrPictures);
        // Stops the test on a mismatch, as the loop below would index past the end of a shorter
        // arrColumns.
        ASSERT_EQ(config.arrColumns.size(), c.arrWidths.size());
        for (std::size_t i = 0; i < c.arrWidths.size(); ++i)
            EXPECT_EQ(config.arrColumns[i].nWidth, c.arrWidths[i]);
        EXPECT_EQ(config.bOwnHeaderAndDialogFont, c.bHeader);
    }
    const ListConfiguration offers = ListConfigurationFor(ListView::BookDetails, 100);
    EXPECT_STREQ(offers.arrColumns[0].pszHeading, "Bookstore");
    EXPECT_STREQ(offers.arrColumns[1].pszHeading, "Buy Price");
    EXPECT_STREQ(offers.arrColumns[2].pszHeading, "");
}

} // namespace
