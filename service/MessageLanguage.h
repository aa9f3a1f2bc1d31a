// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which of the program's languages its words are shown in: the one chosen in Preferences, else the
// desktop's, read from the environment as GNU gettext reads it for messages.
#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace folioquest {

// The languages the program speaks, English (the language of its source) first.
inline constexpr std::array<std::string_view, 4> kMessageLanguages { "en", "de", "fr", "es" };

// The stored choice: one of kMessageLanguages, or empty (or missing) for the desktop's language.
inline constexpr std::string_view kLanguageKey = "Interface/Language";

// An environment lookup: the value of a variable, or null when it is unset.
using EnvironmentLookup = std::function<const char*(const char*)>;

// The language to show: strChosen when it is one of ours; otherwise the desktop's, in gettext's order.
// The locale is the first set and non-empty of LC_ALL, LC_MESSAGES, LANG; in the "C" (C.UTF-8 too) or
// "POSIX" locale
// (or none) the program speaks English and LANGUAGE is not read. Otherwise LANGUAGE, a colon-separated
// list of preferences, is tried in order when it is set and not empty, else the locale alone. Each name
// falls back from its most specific form to the language alone (de_AT.UTF-8@euro, de_AT, de). When no
// name matches, English.
std::string MessageLanguage(std::string_view strChosen, const EnvironmentLookup& fnEnvironment);

} // namespace folioquest
