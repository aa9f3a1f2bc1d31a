#pragma once
// The environment variables that override the stored settings.
#include "ServiceSettings.h"

#include <optional>
#include <string>
#include <string_view>

namespace folioquest {

// The value of an environment variable that overrides a setting: nothing when it is unset or empty.
std::optional<std::string> EnvironmentOverride(std::string_view variable);

// `settings` with each setting whose environment variable is set and not empty replaced by it.
ServiceSettings ApplyEnvironmentOverrides(ServiceSettings settings);

} // namespace folioquest
