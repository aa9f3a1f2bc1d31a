#include "FileReplace.h"

#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <unistd.h>
#endif

namespace folioquest {

#ifdef _WIN32

bool FlushToDevice(std::FILE* file)
{
    return _commit(_fileno(file)) == 0;
}

std::string ReplaceFile(const std::string& from, const std::string& to)
{
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return {};
    return std::system_category().message(static_cast<int>(GetLastError()));
}

#else

bool FlushToDevice(std::FILE* file)
{
    return ::fsync(::fileno(file)) == 0;
}

std::string ReplaceFile(const std::string& from, const std::string& to)
{
    if (std::rename(from.c_str(), to.c_str()) == 0)
        return {};
    return std::generic_category().message(errno);
}

#endif

std::optional<std::string> KeepAside(const std::string& path)
{
    constexpr int kMostNumbers = 1000;
    for (int nNumber = 0; nNumber <= kMostNumbers; ++nNumber) {
        std::string candidate = path + ".damaged";
        if (nNumber > 0) {
            // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on "." + std::string.
            candidate += '.';
            candidate += std::to_string(nNumber);
        }
        std::error_code error;
        if (std::filesystem::exists(std::filesystem::symlink_status(candidate, error)))
            continue;
        if (std::rename(path.c_str(), candidate.c_str()) != 0)
            return std::nullopt;
        return candidate;
    }
    return std::nullopt;
}

} // namespace folioquest
