// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The environment variables that override the stored settings.
#include "ServiceSettings.h"

#include <optional>
#include <string>
#include <string_view>

namespace folioquest {

// The value of an environment variable that overrides a setting: nothing when it is unset or empty.
std::optional<std::string> EnvironmentOverride(std::string_view variable);

// An on/off setting as text: "1", "true", "yes", "on" or "0", "false", "no", "off" in any case;
// nothing for any other text.
std::optional<bool> ParseSwitch(std::string_view text);

// `settings` with each setting whose environment variable is set and not empty replaced by it.
ServiceSettings ApplyEnvironmentOverrides(ServiceSettings settings);

} // namespace folioquest
