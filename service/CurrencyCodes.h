// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The currencies a price may be in: the alphabetic codes of ISO 4217, shared by the book service's feed
// readers and the client's counting of prices, so that both take the same codes.
#include <string_view>

namespace folioquest {

// Whether code is the alphabetic code of a currency in ISO 4217 today ("USD", "CHF", "JPY"). Codes that
// name no money ("XXX", "XTS") and codes withdrawn from the standard ("DEM", "HRK") are not.
bool IsIsoCurrencyCode(std::string_view code);

} // namespace folioquest
