// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's pictures, by resource id ("PNG" resources; 129 and 149 also have their words as
// text resources).
namespace folioquest {

enum PictureId : unsigned {
    kHomeInstructions = 129,
    kWoodBackground = 130,
    kBuyNowPicture = 131,
    kComparePricesPicture = 132,
    kRemovePicture = 133,
    kBand = 134,
    kSearchTabActive = 135,
    kSavedTabInactive = 136,
    kSavedTabActive = 137,
    kInfoTabActive = 138,
    kInfoTabInactive = 139,
    kSearchTabInactive = 140,
    kDetailsPanel = 141,
    kSearchButton = 144,
    kInformationPage = 149,
    kMenuButton = 151,
};

} // namespace folioquest
