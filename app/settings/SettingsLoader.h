// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The client's settings: stored under QSettings("Folioquest", "Folioquest"), the environment winning.
#include "service/ServiceSettings.h"

class QSettings;

namespace folioquest {

// Reads the stored settings of this user, then applies the environment overrides.
ServiceSettings LoadServiceSettings();

// The same from the given store; a missing or empty key keeps its default.
ServiceSettings LoadServiceSettings(const QSettings& stored);

// What counts as the price, as stored ([Prices] Conditions and LeftOutStores); a missing or unreadable key
// keeps its default.
PriceRules LoadPriceRules(const QSettings& stored);
// Stores the rules under the same keys.
void StorePriceRules(QSettings& stored, const PriceRules& rules);

} // namespace folioquest
