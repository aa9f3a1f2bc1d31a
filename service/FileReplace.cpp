#include "FileReplace.h"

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

} // namespace folioquest
