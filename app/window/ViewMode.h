// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace folioquest {

// What the main window shows below its tabs. ViewCoverDownload is the details view while its cover is
// still on the way: the window reports it, and the request flow knows it (CRequestFlow::State::Cover).
enum ViewMode {
    ViewHome = 0,
    ViewSearchResults = 1,
    ViewBookDetails = 2,
    ViewSavedList = 3,
    ViewCoverDownload = 4,
    ViewInformation = 5,
};

} // namespace folioquest
