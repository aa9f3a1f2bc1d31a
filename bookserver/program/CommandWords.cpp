// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bookserver/program/CommandWords.h"

#include <ostream>
#include <utility>

namespace folioquest {

// Steps through the arguments and splits "--name=VALUE" words; Next must be called before Name or
// TakeValue, and the argument vector must outlive the object, which keeps a reference to it.
CCommandWords::CCommandWords(const std::vector<std::string>& arguments)
    : m_arguments(arguments)
{
}

bool CCommandWords::Next()
{
    if (m_bStarted)
        ++m_nAt;
    m_bStarted = true;
    if (m_nAt >= m_arguments.size())
        return false;
    m_strName = m_arguments[m_nAt];
    m_strInlineValue.reset();
    // Only the first "=" splits: "--link=a=b" has the value "a=b", and "--store=" has an empty
    // one, which still counts as given.
    if (const auto equals = m_strName.find('='); m_strName.starts_with("--") && equals != std::string::npos) {
        m_strInlineValue = m_strName.substr(equals + 1);
        m_strName.resize(equals);
    }
    return true;
}

std::optional<std::string> CCommandWords::TakeValue()
{
    if (m_strInlineValue)
        return std::exchange(m_strInlineValue, std::nullopt);
    if (m_nAt + 1 >= m_arguments.size())
        return std::nullopt;
    // The next word is taken whatever it looks like: "--store --force" makes "--force" the store.
    return m_arguments[++m_nAt];
}

int UsageMistake(std::ostream& err, std::string_view what, std::string_view usage)
{
    err << "folioquest-bookserver: " << what << "\n\n" << usage;
    return 2;
}

} // namespace folioquest
