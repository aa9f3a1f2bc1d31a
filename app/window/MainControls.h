// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's controls: made on the window at their places in its template, named for assistive
// technologies, in their tab order, set up for the layout once it is known, and shown view by view. The
// window keeps them.
#include "app/window/DialogLayout.h"
#include "app/window/ViewEntries.h"

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CBitmapCtrl;
class CLabel;
class CListCtrlEx;
class CPictureControl;
class CTermTotalLine;
class QFont;
class QLineEdit;
class QPoint;
class QProgressBar;
class QPushButton;
class QRect;
class QString;
class QWidget;

// The window's own pointers, filled in here.
struct MainControls
{
    QLineEdit*& pKeywordsEdit;
    QProgressBar*& pProgress;
    QPushButton*& pNextButton;
    QPushButton*& pPreviousButton;
    QPushButton*& pBackButton;
    CPictureControl*& pMainPicture;
    CPictureControl*& pSearchTab;
    CPictureControl*& pSavedTab;
    CPictureControl*& pInfoTab;
    CLabel*& pPageLabel;
    CPictureControl*& pSearchButton;
    CListCtrlEx*& pList;
    CTermTotalLine*& pTotalLine;
    CBitmapCtrl*& pInfoView;
    CPictureControl*& pCover;
};

// Every control but the cover, which waits for the layout.
void CreateMainControls(
    QWidget& window, const folioquest::DialogBaseUnits& units, const MainControls& controls);

// The keyword box's font in the layout of nLayoutScale.
QFont KeywordsFont(int nLayoutScale);

// Once the layout is known: the keyword box's font, the page label, the bar's range, the search picture at
// its picture's size, and the cover control over the main picture (holding nothing yet).
void PrepareMainControls(const MainControls& controls, const QFont& editFont);

// The control with the given id (1000 to 1015), or null.
QWidget* ControlWithId(const MainControls& controls, int nId);

// Hides the controls of every view but the list, the information page and the cover, which the window
// clears itself; the bar stays while it holds the focus (the next view is put up behind it).
void HideViewControls(const MainControls& controls);
// Shows the buttons, the keyword box and the bar that entry's view puts up; the page buttons disabled
// until a page has come.
void ShowViewControls(const MainControls& controls, const folioquest::ViewEntry& entry);
// <<Previous enabled past the first page, Next >> before the last one.
void EnablePageButtons(const MainControls& controls, unsigned nPage, unsigned nPages);

// The main picture of entry's view (none: nothing) at rect, named as the view names it.
void ShowMainPicture(const MainControls& controls, const folioquest::ViewEntry& entry, const QRect& rect);
// The information page's view, made anew over window with its picture and its link for the layout.
void ShowInformationView(const MainControls& controls, QWidget& window, int nLayoutScale);
// The note line under each saved book's row and the term's total under the list.
void ShowRowPrices(const MainControls& controls, const std::vector<std::string>& arrNotes,
    const QString& strTotal, int nClientHeight);

// The keyboard focus goes to view's first control: the keyword box (only with bCaret: it shows a caret),
// the information page, or the list at its current row (the first when none is).
void FocusViewControl(const MainControls& controls, folioquest::ViewMode view, bool bCaret);
// The cover the worker loaded into its control, shown at its picture's size and named after the book of
// strRowText.
void ShowLoadedCover(const MainControls& controls, const std::string& strRowText);

// The tab pictures with the tab each opens.
std::array<std::pair<CPictureControl*, folioquest::WindowTab>, 3> TabsOf(const MainControls& controls);
// Each tab's picture and selection, active the highlighted one.
void ShowActiveTab(const MainControls& controls, folioquest::WindowTab active);
// The tab whose rectangle holds the window's point, visible or not.
std::optional<folioquest::WindowTab> TabAt(
    const MainControls& controls, const QWidget& window, const QPoint& point);
