// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's one list as each view has it: its columns, row lines, pictures (named for assistive
// technologies) and, for the offers, its own header and the dialog font; where a click falls; the row a
// view comes back at.
#include "app/window/DialogLayout.h"

#include <vector>

class CListCtrlEx;
class QFont;
class QPoint;
class QWidget;

// arrPictures: the resource ids of the picture set the list holds; the set stays decoded from one list to
// the next while the view's set is the same.
void SetUpList(CListCtrlEx& list, const folioquest::ListConfiguration& config, QWidget& parent,
    const QFont& dialogFont, std::vector<unsigned>& arrPictures);

// The font of the rows' text in the layout of nLayoutScale: a LOGFONT cell height of 18, grown with the
// large layout's rows to 21.
QFont ListTextFont(int nLayoutScale);

// The column of row nRow under the list's point, or -1.
int ColumnAt(const CListCtrlEx& list, int nRow, const QPoint& point);

// The row at the list's point while the list is shown, or -1.
int RowUnder(const CListCtrlEx& list, const QPoint& point);

// Makes nRow current and scrolls it into view, when the list has that row.
void MakeRowCurrent(CListCtrlEx& list, int nRow);
