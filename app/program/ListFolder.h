// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the command-line options find the saved list: the folder the menu entry starts the program in,
// unless the working directory holds a list of its own.
#include <filesystem>

namespace folioquest {

// The per-user data folder that the launcher and the menu entry start the program in:
// $XDG_DATA_HOME/folioquest (the XDG rules ignore a relative XDG_DATA_HOME), else
// $HOME/.local/share/folioquest; empty when neither is set. Null or empty variables count as unset.
std::filesystem::path DataFolder(const char* pszXdgDataHome, const char* pszHome);

// The folder whose "MyList.arc" the options work on: workingDir when it holds one, else dataFolder
// (workingDir when there is no data folder).
std::filesystem::path ListFolder(
    const std::filesystem::path& workingDir, const std::filesystem::path& dataFolder);

} // namespace folioquest
