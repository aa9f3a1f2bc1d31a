// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's controls: made on the window at their places in its template, named for assistive
// technologies, in their tab order, and set up for the layout once it is known. The window keeps them
// and shows them view by view.
#include "app/window/DialogLayout.h"

class CBitmapCtrl;
class CLabel;
class CListCtrlEx;
class CPictureControl;
class CTermTotalLine;
class QFont;
class QLineEdit;
class QProgressBar;
class QPushButton;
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

// Once the layout is known: the keyword box's font, the page label, the bar's range, the search picture at
// its picture's size, and the cover control over the main picture (holding nothing yet).
void PrepareMainControls(const MainControls& controls, const QFont& editFont);
