// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Makes the window's one list the list of a view: its columns, row lines, pictures (named for assistive
// technologies) and, for the offers, its own header and the dialog font.
#include "app/window/DialogLayout.h"

#include <vector>

class CListCtrlEx;
class QFont;
class QWidget;

// arrPictures: the resource ids of the picture set the list holds; the set stays decoded from one list to
// the next while the view's set is the same.
void SetUpList(CListCtrlEx& list, const folioquest::ListConfiguration& config, QWidget& parent,
    const QFont& dialogFont, std::vector<unsigned>& arrPictures);
