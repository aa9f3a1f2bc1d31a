// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsEnvironment.h"

#include "service/AsciiText.h"

#include <cstdlib>

namespace folioquest {
namespace {

// Lays environment variables over settings that already hold values, so each value stays where its
// variable is unset or empty. Text settings go through Override and are taken as they stand; the
// one switch must first pass ParseSwitch.
void Override(std::string& value, std::string_view variable)
{
    if (std::optional<std::string> text = EnvironmentOverride(variable))
        value = std::move(*text);
}

} // namespace

std::optional<std::string> EnvironmentOverride(std::string_view variable)
{
    // getenv needs a terminated string, which a string_view does not promise, hence the temporary
    // copy.
    const char* text = std::getenv(std::string(variable).c_str());
    if (text && *text)
        return std::string(text);
    return std::nullopt;
}

std::optional<bool> ParseSwitch(std::string_view text)
{
    const std::string lower = Lower(text);
    if (lower == "1" || lower == "true" || lower == "yes" || lower == "on")
        return true;
    if (lower == "0" || lower == "false" || lower == "no" || lower == "off")
        return false;
    return std::nullopt;
}

ServiceSettings ApplyEnvironmentOverrides(ServiceSettings settings)
{
    if (std::optional<std::string> text = EnvironmentOverride(kRememberPricesEnv))
        settings.rememberPrices = ParseSwitch(*text).value_or(settings.rememberPrices);
    Override(settings.baseAddress, kBaseAddressEnv);
    Override(settings.accessCode, kAccessCodeEnv);
    Override(settings.supportMail, kSupportMailEnv);
    return settings;
}

} // namespace folioquest
