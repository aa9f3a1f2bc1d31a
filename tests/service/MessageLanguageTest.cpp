// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/MessageLanguage.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

using namespace folioquest;

TEST(MessageLanguage, FollowsTheChoiceThenTheDesktopAsGettextReadsIt)
{
    struct Case
    {
        const char* chosen;
        std::map<std::string, std::string> environment;
        const char* expected;
    };
    const Case cases[] = {
        // Nothing set: the program's own language.
        { "", {}, "en" },
        { "", { { "LANG", "de_DE.UTF-8" } }, "de" },
        { "", { { "LANG", "fr_FR.UTF-8" } }, "fr" },
        { "", { { "LANG", "es_ES.UTF-8" } }, "es" },
        // From the territory and codeset down to the language alone, in any case.
        { "", { { "LANG", "de_AT.UTF-8" } }, "de" },
        { "", { { "LANG", "de_AT" } }, "de" },
        { "", { { "LANG", "de" } }, "de" },
        { "", { { "LANG", "fr_CA.ISO-8859-1@euro" } }, "fr" },
        { "", { { "LANG", "ES_mx.utf8" } }, "es" },
        // LC_ALL before LC_MESSAGES before LANG; an empty one counts as unset.
        { "", { { "LC_ALL", "fr_FR.UTF-8" }, { "LC_MESSAGES", "es_ES" }, { "LANG", "de_DE" } }, "fr" },
        { "", { { "LC_MESSAGES", "es_ES" }, { "LANG", "de_DE" } }, "es" },
        { "", { { "LC_ALL", "" }, { "LC_MESSAGES", "" }, { "LANG", "de_DE" } }, "de" },
        // LANGUAGE before the locale, tried name by name; the first of ours wins, English included.
        { "", { { "LANGUAGE", "fr:de" }, { "LANG", "de_DE.UTF-8" } }, "fr" },
        { "", { { "LANGUAGE", "ja_JP:pt_BR:es" }, { "LANG", "de_DE.UTF-8" } }, "es" },
        { "", { { "LANGUAGE", "en_GB:de" }, { "LANG", "de_DE.UTF-8" } }, "en" },
        { "", { { "LANGUAGE", ":de_CH:" }, { "LANG", "en_US.UTF-8" } }, "de" },
        { "", { { "LANGUAGE", "" }, { "LANG", "es_AR.UTF-8" } }, "es" },
        // A LANGUAGE list with none of ours means English, as gettext does: the locale is not tried.
        { "", { { "LANGUAGE", "ja:it" }, { "LANG", "de_DE.UTF-8" } }, "en" },
        // In the C locale gettext does not read LANGUAGE.
        { "", { { "LANGUAGE", "de" } }, "en" },
        { "", { { "LANGUAGE", "de" }, { "LANG", "C" } }, "en" },
        { "", { { "LANGUAGE", "de" }, { "LC_ALL", "C.UTF-8" }, { "LANG", "fr_FR" } }, "en" },
        { "", { { "LANGUAGE", "de" }, { "LC_ALL", "POSIX" } }, "en" },
        { "", { { "LANGUAGE", "es" }, { "LANG", "en_US.UTF-8" } }, "es" },
        // A language none of ours.
        { "", { { "LANG", "it_IT.UTF-8" } }, "en" },
        { "", { { "LANG", "deu" } }, "en" },
        // The choice in Preferences wins over the desktop; anything else in it means the desktop's.
        { "fr", { { "LANGUAGE", "de" }, { "LANG", "de_DE.UTF-8" } }, "fr" },
        { "en", { { "LANG", "de_DE.UTF-8" } }, "en" },
        { "es", {}, "es" },
        { "it", { { "LANG", "de_DE.UTF-8" } }, "de" },
        { "DE", { { "LANG", "fr_FR.UTF-8" } }, "fr" },
    };
    for (const Case& c : cases) {
        const std::string strLanguage = MessageLanguage(c.chosen, [&c](const char* pszName) -> const char* {
            const auto found = c.environment.find(pszName);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        });
        std::string strEnvironment;
        for (const auto& [name, value] : c.environment)
            strEnvironment += name + "=" + value + " ";
        EXPECT_EQ(strLanguage, c.expected) << "chosen \"" << c.chosen << "\", " << strEnvironment;
    }
}
