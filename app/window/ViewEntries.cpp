// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/ViewEntries.h"

#include "app/window/Pictures.h"
#include "app/window/SpokenText.h"

#include <array>

namespace folioquest {
namespace {

// The values follow the order of ViewEntry's fields, so a field added there needs its place in
// each row here. ViewCoverDownload has no row of its own, and the home view stays first because
// ViewEntryFor falls back on the first row.
constexpr std::array<ViewEntry, 5> kEntries { {
    { ViewHome, WindowTab::Search, true, true, false, false, false, std::nullopt, {}, kHomeInstructions,
        "Instructions", false },
    { ViewSearchResults, WindowTab::Search, false, false, true, false, true, ListView::SearchResults,
        "Search results", 0, {}, false },
    { ViewBookDetails, std::nullopt, false, false, false, true, true, ListView::BookDetails, {},
        kDetailsPanel, "Book details", true },
    { ViewSavedList, WindowTab::Saved, true, false, false, false, false, ListView::SavedList, "My List", 0,
        {}, false },
    { ViewInformation, WindowTab::Information, true, false, false, false, false, std::nullopt, {}, 0, {},
        false },
} };

} // namespace

const ViewEntry& ViewEntryFor(ViewMode view)
{
    // The cover download is looked up as the details view, so both modes share one entry and
    // cannot drift apart.
    const ViewMode shown = view == ViewCoverDownload ? ViewBookDetails : view;
    for (const ViewEntry& entry : kEntries)
        if (entry.view == shown)
            return entry;
    // A value that no row names gets the home view. The references returned point into kEntries,
    // so callers may keep them.
    return kEntries.front();
}

ViewMode ViewOfTab(WindowTab tab)
{
    // The search tab leaves the switch and meets the final return, as does a number outside
    // WindowTab that was cast to it.
    switch (tab) {
    case WindowTab::Saved:
        return ViewSavedList;
    case WindowTab::Information:
        return ViewInformation;
    case WindowTab::Search:
        break;
    }
    return ViewHome;
}

std::string ListNameOf(const ViewEntry& entry, const std::string& strShownRow)
{
    // The list is checked before the name: views without a list have an empty listName too, and
    // would otherwise be named after a book.
    if (!entry.list)
        return {};
    return entry.listName.empty() ? OffersListName(strShownRow) : std::string(entry.listName);
}

} // namespace folioquest
