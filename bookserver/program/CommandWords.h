// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Walks a command line word by word, the way every folioquest-bookserver command reads its own: an option
// is "--name=VALUE" or "--name VALUE"; anything else is a word of its own.
#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace folioquest {

class CCommandWords
{
public:
    explicit CCommandWords(const std::vector<std::string>& arguments);

    // Moves to the next word; false after the last one.
    bool Next();
    // The current word, up to its "=" when it is a "--" option written with one.
    const std::string& Name() const { return m_strName; }
    // "--help" or "-h": the command writes its usage and does nothing else.
    bool IsHelp() const { return m_strName == "--help" || m_strName == "-h"; }
    // The option's value: what follows its "=", or else the next word, which is then used up. Nothing
    // when the command line ends first.
    std::optional<std::string> TakeValue();

private:
    const std::vector<std::string>& m_arguments;
    std::size_t m_nAt = 0;
    bool m_bStarted = false;
    std::string m_strName;
    std::optional<std::string> m_strInlineValue;
};

// A command line that was not understood: "folioquest-bookserver: WHAT", a blank line and the command's
// usage on err. Returns the exit code of every such mistake, 2.
int UsageMistake(std::ostream& err, std::string_view what, std::string_view usage);

} // namespace folioquest
