#include "SettingsEnvironment.h"

#include <cstdlib>

namespace folioquest {
namespace {

void Override(std::string& value, std::string_view variable)
{
    if (std::optional<std::string> text = EnvironmentOverride(variable))
        value = std::move(*text);
}

} // namespace

std::optional<std::string> EnvironmentOverride(std::string_view variable)
{
    const char* text = std::getenv(std::string(variable).c_str());
    if (text && *text)
        return std::string(text);
    return std::nullopt;
}

ServiceSettings ApplyEnvironmentOverrides(ServiceSettings settings)
{
    Override(settings.baseAddress, kBaseAddressEnv);
    Override(settings.accessCode, kAccessCodeEnv);
    Override(settings.supportMail, kSupportMailEnv);
    return settings;
}

} // namespace folioquest
