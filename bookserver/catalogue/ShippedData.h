// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The catalogue text files of bookserver/data, built into the program so it needs no data folder.
#include <string_view>

namespace folioquest {

std::string_view ShippedBooksTsv();
std::string_view ShippedStoresTsv();
std::string_view ShippedOffersTsv();

} // namespace folioquest
