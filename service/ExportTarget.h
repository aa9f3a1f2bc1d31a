// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where an export may write: a new file, or over a regular file (the one its symbolic links lead to), and
// never over a file the program keeps in the list's folder, however the target is spelt.
#include <filesystem>
#include <optional>
#include <string>

namespace folioquest {

struct ExportTarget
{
    // The file to write: the target itself, or the file its symbolic links name, so that the links stay.
    std::string path;
    // Why nothing may be written there, as a sentence for the user ("Cannot write "<target>": ..."); nothing
    // when the export may go ahead.
    std::optional<std::string> refusal;
};

// Checks the export target `path` against the files of the list in `listFolder`: the saved list, the price
// memory, their companions (the memory's journals, the saved list's temporary files) and the folder's lock,
// compared by file identity as well as by name; anything but a regular file (a folder, a device, a named
// pipe) is refused too.
ExportTarget CheckExportTarget(const std::string& path, const std::filesystem::path& listFolder);

} // namespace folioquest
