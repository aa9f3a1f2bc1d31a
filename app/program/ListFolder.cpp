// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program/ListFolder.h"

#include "service/SavedList.h"

#include <string_view>
#include <system_error>

namespace folioquest {

std::filesystem::path DataFolder(const char* pszXdgDataHome, const char* pszHome)
{
    // A null pointer becomes an empty path here, because a path must not be built from null.
    const std::filesystem::path xdgDataHome(pszXdgDataHome != nullptr ? pszXdgDataHome : "");
    // An empty path is not absolute, so an unset, empty or relative value falls through to
    // pszHome.
    if (xdgDataHome.is_absolute())
        return xdgDataHome / "folioquest";
    if (pszHome == nullptr || std::string_view(pszHome).empty())
        return {};
    return std::filesystem::path(pszHome) / ".local" / "share" / "folioquest";
}

std::filesystem::path ListFolder(
    const std::filesystem::path& workingDir, const std::filesystem::path& dataFolder)
{
    std::error_code ec;
    // With ec passed, a failed lookup does not throw; it reads as no list here, and dataFolder is
    // chosen.
    if (dataFolder.empty() || std::filesystem::exists(workingDir / kSavedListFile, ec))
        return workingDir;
    return dataFolder;
}

} // namespace folioquest
