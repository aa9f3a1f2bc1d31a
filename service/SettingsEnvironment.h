#pragma once
// The environment variables that override the stored settings.
#include "ServiceSettings.h"

namespace folioquest {

// `settings` with each setting whose environment variable is set and not empty replaced by it.
ServiceSettings ApplyEnvironmentOverrides(ServiceSettings settings);

} // namespace folioquest
