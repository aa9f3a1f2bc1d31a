// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExportTarget.h"

#include "PriceMemory.h"
#include "SavedList.h"

#include <system_error>
#include <vector>

namespace folioquest {

namespace {

namespace fs = std::filesystem;

// As many links as the system itself follows before it gives up (Linux's limit).
constexpr int kMostLinks = 40;

struct KeptFile
{
    std::string name;
    const char* pszWhat;
};

// The files the program keeps in the list's folder, and what each is to the user.
const std::vector<KeptFile>& KeptFiles()
{
    static const std::vector<KeptFile> files = {
        { kSavedListFile, "the saved list" },
        { kPriceMemoryFile, "the price memory" },
        { std::string(kPriceMemoryFile) + "-wal", "a part of the price memory" },
        { std::string(kPriceMemoryFile) + "-shm", "a part of the price memory" },
        { std::string(kPriceMemoryFile) + "-journal", "a part of the price memory" },
        { kInstanceLockFile, "the lock of the list's folder" },
        // Where the lock's holder is gone, the lock is removed under this name's guard.
        { std::string(kInstanceLockFile) + ".rmlock", "a part of the lock of the list's folder" },
    };
    return files;
}

// The saved list is written to "MyList.arc.<random>.tmp" before it replaces the list.
bool IsSavedListTemporary(const std::string& name)
{
    const std::string prefix = std::string(kSavedListFile) + ".";
    return name.size() > prefix.size() + 4 && name.starts_with(prefix) && name.ends_with(".tmp");
}

bool SameFile(const fs::path& one, const fs::path& other)
{
    std::error_code ec;
    return fs::equivalent(one, other, ec) && !ec;
}

} // namespace

ExportTarget CheckExportTarget(const std::string& path, const fs::path& listFolder)
{
    ExportTarget target { path, std::nullopt };
    const auto refuse = [&](const std::string& why) {
        target.refusal = "Cannot write \"" + path + "\": " + why + ".";
        return target;
    };
    std::error_code ec;
    fs::path file = path;
    fs::file_status status = fs::symlink_status(file, ec);
    int nLinks = 0;
    for (; fs::is_symlink(status); ++nLinks) {
        if (nLinks == kMostLinks)
            return refuse("its symbolic links lead round in a circle");
        const fs::path next = fs::read_symlink(file, ec);
        if (ec)
            return refuse(ec.message());
        file = next.is_absolute() ? next : file.parent_path() / next;
        status = fs::symlink_status(file, ec);
    }
    // A file that is not there yet is made; any other failure to look is said.
    if (ec && status.type() != fs::file_type::not_found)
        return refuse(ec.message());
    const std::string is = nLinks > 0 ? "it leads to " : "it is ";
    switch (status.type()) {
    case fs::file_type::not_found:
    case fs::file_type::regular:
        break;
    case fs::file_type::directory:
        return refuse(is + "a folder");
    case fs::file_type::block:
    case fs::file_type::character:
        return refuse(is + "a device, not a file");
    case fs::file_type::fifo:
        return refuse(is + "a named pipe, not a file");
    case fs::file_type::socket:
        return refuse(is + "a socket, not a file");
    default:
        return refuse(is + "not a regular file");
    }

    // The same folder and name, or the same file by another name (a hard link, another spelling).
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    const bool bInListFolder = SameFile(folder, listFolder);
    const std::string name = file.filename().string();
    const bool bExists = status.type() == fs::file_type::regular;
    for (const KeptFile& kept : KeptFiles())
        if ((bInListFolder && name == kept.name) || (bExists && SameFile(file, listFolder / kept.name)))
            return refuse(is + kept.pszWhat + " (\"" + kept.name + "\"), not a file for an export");
    if (bInListFolder && IsSavedListTemporary(name))
        return refuse(is + "a temporary file of the saved list, not a file for an export");
    target.path = file.string();
    return target;
}

} // namespace folioquest
