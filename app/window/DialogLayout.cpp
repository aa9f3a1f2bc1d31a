// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/DialogLayout.h"

#include "app/window/Pictures.h"
#include "widgetbase/LogFont.h"

#include <algorithm>

namespace folioquest {

namespace {

// At 96 DPI the base units are (6, 13), so the main dialog comes to 953 x 601 pixels: 635 * 6 / 4
// = 952.5 rounded up, and 370 * 13 / 8 = 601.25 rounded down.
constexpr QSize kMainDialogUnits(635, 370);
constexpr QSize kSplashDialogUnits(443, 273);
constexpr QSize kAboutDialogUnits(170, 62);

constexpr QRect Dlu(int x, int y, int cx, int cy)
{
    return QRect(x, y, cx, cy);
}

// The list and the cover have no entry, so MainControlRect finds nothing for their ids. The
// array's size is also part of MainTemplateControls' type: both change together, and too few
// entries would leave zero-filled controls at the end.
const std::array<TemplateControl, 11> kMainControls { {
    { IDC_KEYWORDS, Dlu(219, 263, 196, 20) },
    { IDC_PROGRESS, Dlu(243, 45, 149, 14) },
    { IDC_NEXT, Dlu(393, 332, 50, 14) },
    { IDC_PREVIOUS, Dlu(196, 332, 50, 14) },
    { IDC_BACK, Dlu(30, 12, 50, 14) },
    { IDC_MAIN_PICTURE, Dlu(187, 68, 256, 177) },
    { IDC_SEARCH_TAB, Dlu(204, 4, 62, 33) },
    { IDC_SAVED_TAB, Dlu(294, 4, 62, 33) },
    { IDC_INFO_TAB, Dlu(383, 4, 62, 33) },
    { IDC_PAGE_LABEL, Dlu(256, 328, 128, 18) },
    { IDC_SEARCH_BUTTON, Dlu(242, 292, 146, 21) },
} };

QSize MapDialogSize(const QSize& size, DialogBaseUnits units)
{
    return MapDialogRect(QRect(QPoint(0, 0), size), units).size();
}

} // namespace

DialogBaseUnits BaseUnitsForDpi(int nDpi)
{
    // A zero or negative DPI counts as 1, which truncates both units to 0 and gives empty
    // rectangles instead of negative sizes. At 120 DPI the units are (7, 16).
    const int nSafeDpi = std::max(nDpi, 1);
    return { 6 * nSafeDpi / 96, 13 * nSafeDpi / 96 };
}

QRect MapDialogRect(const QRect& rcDialogUnits, DialogBaseUnits units)
{
    // The edges are rounded, not the width and height, so controls that touch in dialog units
    // still touch in pixels. At 96 DPI the Next button's top 332 maps to 540 and its bottom 346 to
    // 562: 22 pixels high, though 14 units mapped alone would give 23.
    const int nLeft = MulDiv(rcDialogUnits.left(), units.cx, 4);
    const int nTop = MulDiv(rcDialogUnits.top(), units.cy, 8);
    // Left plus width, because QRect::right() is one less than the excluded edge needed here.
    const int nRight = MulDiv(rcDialogUnits.left() + rcDialogUnits.width(), units.cx, 4);
    const int nBottom = MulDiv(rcDialogUnits.top() + rcDialogUnits.height(), units.cy, 8);
    return RectFromEdges(nLeft, nTop, nRight, nBottom);
}

QSize MainClientSize(DialogBaseUnits units)
{
    return MapDialogSize(kMainDialogUnits, units);
}

int LayoutScaleForClientHeight(int nClientHeight)
{
    // Exactly 640 still gives 100. IsLargeLayout tests for 125 itself, so another value returned
    // here would select the small layout.
    return nClientHeight > 640 ? 125 : 100;
}

const std::array<TemplateControl, 11>& MainTemplateControls()
{
    return kMainControls;
}

QRect MainControlRect(int nId, DialogBaseUnits units)
{
    for (const TemplateControl& control : kMainControls)
        if (control.nId == nId)
            return MapDialogRect(control.rcDialogUnits, units);
    // An id without a template entry gets a null rectangle.
    return {};
}

QSize SplashClientSize(DialogBaseUnits units)
{
    return MapDialogSize(kSplashDialogUnits, units);
}

QSize AboutClientSize(DialogBaseUnits units)
{
    return MapDialogSize(kAboutDialogUnits, units);
}

int BandHeight(int nLayoutScale)
{
    return IsLargeLayout(nLayoutScale) ? 85 : 65;
}

QRect DetailsPanelRect(int nLayoutScale)
{
    return IsLargeLayout(nLayoutScale) ? QRect(25, 130, 1080, 180) : QRect(25, 100, 915, 160);
}

QRect InitialCoverRect()
{
    return RectFromEdges(15, 15, 100, 200);
}

QRect CoverRectForPicture(const QSize& szPicture)
{
    // A picture of 200 x 300 gives 170 x 270; one 20 pixels wide gives width 0.
    return QRect(15, 15, std::max(0, szPicture.width() - 30), std::max(0, szPicture.height() - 30));
}

QRect InformationViewRect(const QSize& szClient, int nLayoutScale)
{
    // One pixel less than BandHeight in either layout, so the page overlaps the band's last row.
    const int nTop = IsLargeLayout(nLayoutScale) ? 84 : 64;
    return RectFromEdges(0, nTop, szClient.width(), szClient.height());
}

QRect InformationLinkRect(int nLayoutScale)
{
    // The address as drawn in the picture: at its own size, and scaled to 1086 pixels wide.
    return IsLargeLayout(nLayoutScale) ? RectFromEdges(279, 134, 556, 149)
                                       : RectFromEdges(239, 110, 475, 134);
}

ListConfiguration ListConfigurationFor(ListView view, int nLayoutScale)
{
    const bool bLarge = IsLargeLayout(nLayoutScale);
    // The window rectangle is grown by one pixel on every side once created, so the list's border
    // falls just outside the rectangle the view is laid out in.
    const auto grown = [](QRect rc) { return rc.adjusted(-1, -1, 1, 1); };
    switch (view) {
    case ListView::SearchResults:
        return { grown(bLarge ? RectFromEdges(19, 125, 1080, 640) : RectFromEdges(19, 105, 930, 500)), 6,
            false, { kComparePricesPicture }, { { "Book", bLarge ? 850 : 700 }, { "Prices", 200 } }, false };
    case ListView::BookDetails:
        return { grown(bLarge ? RectFromEdges(30, 320, 1080, 710) : RectFromEdges(30, 270, 930, 600)), 1,
            true, { kBuyNowPicture },
            { { "Bookstore", bLarge ? 700 : 500 }, { "Buy Price", 240 }, { "", 200 } }, true };
    case ListView::SavedList:
        // The last column reaches far past the list's right edge: in the small layout the columns
        // add up to 3140 pixels in a list 870 wide.
        return { grown(bLarge ? RectFromEdges(19, 105, 1085, 710) : RectFromEdges(40, 70, 910, 580)), 5, true,
            { kComparePricesPicture, kRemovePicture },
            { { "Book", bLarge ? 770 : 500 }, { "Prices", bLarge ? 150 : 240 }, { "Remove", 2400 } }, false };
    }
    // Reached only by a value that is no enumerator; the result has no columns and no pictures.
    return {};
}

} // namespace folioquest
