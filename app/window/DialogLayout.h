// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's geometry as data: the dialog template in dialog units, its conversion to device
// pixels at a given DPI, and the rectangles and list set-ups of each view in both layouts. Pure
// functions of the DPI and the layout; nothing here needs a window.
#include <QRect>
#include <QSize>
#include <array>
#include <vector>

namespace folioquest {

// Control ids of the main window.
enum DialogControlId {
    IDC_KEYWORDS = 1000,
    IDC_LIST = 1003,
    IDC_MAIN_PICTURE = 1004,
    IDC_PROGRESS = 1006,
    IDC_NEXT = 1007,
    IDC_PREVIOUS = 1008,
    IDC_BACK = 1009,
    IDC_SEARCH_TAB = 1010,
    IDC_SAVED_TAB = 1011,
    IDC_INFO_TAB = 1012,
    IDC_COVER = 1013,
    IDC_PAGE_LABEL = 1014,
    IDC_SEARCH_BUTTON = 1015,
};

// Dialog base units: the average character width and height of the dialog font, in pixels.
struct DialogBaseUnits
{
    int cx = 6;
    int cy = 13;
};

// (6, 13) at 96 DPI, each scaled by DPI / 96 and truncated.
DialogBaseUnits BaseUnitsForDpi(int nDpi);

// A rectangle in dialog units, each edge mapped to pixels as the window system does (MulDiv rounding).
QRect MapDialogRect(const QRect& rcDialogUnits, DialogBaseUnits units);

// The client area of the main window: 635 x 370 dialog units.
QSize MainClientSize(DialogBaseUnits units);

// The DPI the layout is made for on a screen of nLogicalDpi whose pixels the window system scales by
// fPixelRatio. A scaled screen (a desktop at 150 % or more) scales the whole window: its layout is the one
// made for 96 DPI at least, whatever lower DPI the scaling leaves to fonts (150 % rounded up to 200 %
// reports 72).
int LayoutDpi(int nLogicalDpi, double fPixelRatio);

// 125 when the client area is more than 640 pixels high, else 100.
int LayoutScaleForClientHeight(int nClientHeight);
inline bool IsLargeLayout(int nLayoutScale)
{
    return nLayoutScale == 125;
}

// One control of the main window's template, in dialog units.
struct TemplateControl
{
    int nId;
    QRect rcDialogUnits;
};

// The template's controls in template (tab) order; the unused frame 1013 is left out.
const std::array<TemplateControl, 11>& MainTemplateControls();

// The pixel rectangle of control nId of the template.
QRect MainControlRect(int nId, DialogBaseUnits units);

// The splash screen's client area: 443 x 273 dialog units. The About box's: 170 x 62.
QSize SplashClientSize(DialogBaseUnits units);
QSize AboutClientSize(DialogBaseUnits units);

// The menu button in the band: as high as the tabs and level with them, at the client area's right edge
// as far in as the tabs are below the band's top; its picture's proportions (96 x 88).
QRect MenuButtonRect(const QSize& szClient, DialogBaseUnits units);

// Height of the black band behind the tabs: 65, 85 in the large layout.
int BandHeight(int nLayoutScale);

// Where the details panel (control 1004) goes in the book details view.
QRect DetailsPanelRect(int nLayoutScale);

// The cover picture's first place inside the details panel, (15, 15)-(100, 200).
QRect InitialCoverRect();
// The cover's place once its picture of size szPicture has arrived: (15, 15), the picture's size less 30
// (never below 0: a picture that did not load leaves an empty control).
QRect CoverRectForPicture(const QSize& szPicture);

// The information page: the client area from 64 pixels down (84 in the large layout).
QRect InformationViewRect(const QSize& szClient, int nLayoutScale);
// The mail link of the information picture, in picture coordinates, right and bottom excluded.
QRect InformationLinkRect(int nLayoutScale);
// The width the information picture is scaled to in the large layout.
inline constexpr int kLargeInformationWidth = 1086;

// How the list control is set up for one view.
struct ListColumn
{
    const char* pszHeading;
    int nWidth;
};

struct ListConfiguration
{
    QRect rcWindow; // the list's window rectangle, already enlarged by one pixel on every side
    int nRowLines;
    bool bHighlightSelection;
    std::vector<unsigned> arrPictures;
    std::vector<ListColumn> arrColumns;
    bool bOwnHeaderAndDialogFont; // the offers table: drawn header, the main window's font
};

enum class ListView { SearchResults, BookDetails, SavedList };

ListConfiguration ListConfigurationFor(ListView view, int nLayoutScale);

// A rectangle given by its edges, right and bottom excluded.
constexpr QRect RectFromEdges(int nLeft, int nTop, int nRight, int nBottom)
{
    return QRect(nLeft, nTop, nRight - nLeft, nBottom - nTop);
}

} // namespace folioquest
