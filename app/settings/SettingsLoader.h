// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The client's settings: stored under QSettings("Folioquest", "Folioquest"), the environment winning;
// read at start, written by Preferences.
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

// Stores what Preferences chose over the settings in use (before): the price rules and notifications, the
// service address when it changed, the access code when a new one was typed (bNewAccessCode). A file that
// holds a new access code is left readable by its owner only.
void StoreChosenSettings(
    QSettings& stored, const ServiceSettings& before, const ServiceSettings& chosen, bool bNewAccessCode);
// The same in this user's store.
void StoreChosenSettings(const ServiceSettings& before, const ServiceSettings& chosen, bool bNewAccessCode);

} // namespace folioquest
