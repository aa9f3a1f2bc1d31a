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

} // namespace folioquest
