// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What entering each view of the main window puts up: its tab, its controls, its list and the list's name,
// its main picture, and whether the request still travelling is abandoned (the views that send none).
#include "app/window/DialogLayout.h"
#include "app/window/ViewMode.h"

#include <optional>
#include <string>
#include <string_view>

namespace folioquest {

enum class WindowTab { Search, Saved, Information };

struct ViewEntry
{
    ViewMode view;
    // The tab made active; none keeps the one the view was opened from (a book's details).
    std::optional<WindowTab> tab;
    // The view sends no request of its own: whatever travels is abandoned.
    bool bAbandonsRequest;
    bool bSearchBox; // the keyword box and the search picture
    bool bPageButtons;
    bool bBack;
    bool bProgress;
    std::optional<ListView> list;
    // The list's name for assistive technologies; empty: named after the book shown.
    std::string_view listName;
    // The main picture's resource id and accessible name; 0: the picture stays hidden.
    unsigned nMainPicture;
    std::string_view mainPictureName;
    // The view holds a book's cover, which arrives with its request.
    bool bCover;
};

// The entry of view; ViewCoverDownload is the details view's.
const ViewEntry& ViewEntryFor(ViewMode view);

// The view a tab opens.
ViewMode ViewOfTab(WindowTab tab);

// The list's accessible name in entry's view; strShownRow is the row text of the book shown.
std::string ListNameOf(const ViewEntry& entry, const std::string& strShownRow);

} // namespace folioquest
