// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "MessageLanguage.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace folioquest {

namespace {

// Settles on one entry of kMessageLanguages. A valid stored choice wins at once; otherwise
// MessageLanguage finds the locale, then the preference list, and tries the forms FormsOf makes of
// each name until IsOurs accepts one. The first entry is the fallback, so the result is always a
// language from the array.
bool IsOurs(std::string_view name)
{
    return std::find(kMessageLanguages.begin(), kMessageLanguages.end(), name) != kMessageLanguages.end();
}

std::string Lower(std::string_view text)
{
    std::string lower(text);
    // The lambda takes unsigned char because tolower is undefined for negative values other than
    // EOF.
    std::transform(
        lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return lower;
}

// The forms of one locale name to try, most specific first: "de_AT.UTF-8@euro" gives "de_at@euro",
// "de_at", "de". The codeset never decides; case does not either.
std::vector<std::string> FormsOf(std::string_view name)
{
    std::string modifier;
    // The modifier is cut off before the codeset, which it follows; cutting at the dot first would
    // lose it. It keeps its "@" so it can be appended as it is.
    if (const std::size_t nAt = name.find('@'); nAt != std::string_view::npos) {
        modifier = Lower(name.substr(nAt));
        name = name.substr(0, nAt);
    }
    if (const std::size_t nDot = name.find('.'); nDot != std::string_view::npos)
        name = name.substr(0, nDot);
    const std::string territory = Lower(name);
    std::vector<std::string> forms;
    if (!modifier.empty())
        forms.push_back(territory + modifier);
    forms.push_back(territory);
    if (const std::size_t nUnderscore = territory.find('_'); nUnderscore != std::string::npos)
        forms.push_back(territory.substr(0, nUnderscore));
    return forms;
}

std::string_view Variable(const EnvironmentLookup& fnEnvironment, const char* pszName)
{
    const char* pszValue = fnEnvironment(pszName);
    // Unset and empty variables look the same to the callers.
    return pszValue ? std::string_view(pszValue) : std::string_view();
}

} // namespace

std::string MessageLanguage(std::string_view strChosen, const EnvironmentLookup& fnEnvironment)
{
    // The match is exact, so a stored "DE" falls through to the environment.
    if (IsOurs(strChosen))
        return std::string(strChosen);

    std::string_view locale;
    for (const char* pszName : { "LC_ALL", "LC_MESSAGES", "LANG" }) {
        locale = Variable(fnEnvironment, pszName);
        if (!locale.empty())
            break;
    }
    // Tested before LANGUAGE is read, so LANG=C with LANGUAGE=de gives English.
    if (locale.empty() || locale == "C" || locale == "POSIX" || locale.substr(0, 2) == "C.")
        return std::string(kMessageLanguages.front());

    std::string_view preferences = Variable(fnEnvironment, "LANGUAGE");
    if (preferences.empty())
        preferences = locale;
    while (!preferences.empty()) {
        const std::size_t nColon = preferences.find(':');
        const std::string_view name = preferences.substr(0, nColon);
        preferences = nColon == std::string_view::npos ? std::string_view() : preferences.substr(nColon + 1);
        // All forms of one name are tried before the next name: "de_AT:fr" gives "de", not "fr".
        for (const std::string& form : FormsOf(name))
            if (IsOurs(form))
                return form;
    }
    return std::string(kMessageLanguages.front());
}

} // namespace folioquest
