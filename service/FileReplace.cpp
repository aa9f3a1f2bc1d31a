/*
 * Puts new content in place of a file so that a failure part way leaves the old one untouched.
 * WriteThenReplace drives the work: it creates a uniquely named sibling, lets the caller fill it,
 * flushes and closes it, and lets ReplaceFile rename it over the target. Every failure after
 * creation removes the sibling and becomes one sentence for the user. KeepAside works separately,
 * renaming an existing file to a free name.
 */
#include "FileReplace.h"

#include <cerrno>
#include <filesystem>
#include <random>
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
    // _commit works on the descriptor, so bytes still in the stdio buffer are not covered; call
    // fflush first.
    return _commit(_fileno(file)) == 0;
}

std::string ReplaceFile(const std::string& from, const std::string& to)
{
    // Without MOVEFILE_COPY_ALLOWED a move to another volume fails instead of turning into a copy
    // that could stop half way.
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
    // rename cannot cross file systems, which is one reason the temporary file is made beside its
    // target.
    if (std::rename(from.c_str(), to.c_str()) == 0)
        return {};
    return std::generic_category().message(errno);
}

#endif

namespace {

std::string CannotWrite(const std::string& path, const std::string& why)
{
    return "Cannot write \"" + path + "\": " + why + ".";
}

std::string RandomSuffix()
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 generator { std::random_device {}() };
    // Both bounds are inclusive and sizeof counts the terminating zero: 36 characters give a size
    // of 37 and a last index of 35.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string suffix(12, ' ');
    for (char& c : suffix)
        c = kLetters[pick(generator)];
    return suffix;
}

// A new file beside `path` that did not exist before ("x": created exclusively, as C11 says), open for
// writing; its name in `temporary`. Null with errno set when none could be made.
std::FILE* CreateTemporary(const std::string& path, std::string& temporary)
{
    constexpr int kAttempts = 100;
    for (int nAttempt = 0; nAttempt < kAttempts; ++nAttempt) {
        temporary = path + "." + RandomSuffix() + ".tmp";
        errno = 0;
        if (std::FILE* file = std::fopen(temporary.c_str(), "wbx"))
            return file;
        // Only a name already taken is worth another try; a missing directory or a refused
        // permission would fail the same way under any name.
        if (errno != EEXIST)
            return nullptr;
    }
    return nullptr;
}

} // namespace

std::optional<std::string> WriteThenReplace(
    const std::string& path, const std::function<bool(std::FILE*)>& write)
{
    std::string temporary;
    std::FILE* file = CreateTemporary(path, temporary);
    // EIO stands in when errno was left at 0, so that the message never describes a success.
    if (!file)
        return CannotWrite(path, std::generic_category().message(errno != 0 ? errno : EIO));
    errno = 0;
    int error = 0;
    // The order matters: fflush hands the stdio buffer to the system, and only then can
    // FlushToDevice push it to storage. The first failing step skips the others, so errno still
    // tells its reason.
    if (!write(file) || std::fflush(file) != 0 || !FlushToDevice(file))
        error = errno != 0 ? errno : EIO;
    // The file is closed even after a failure, since Windows neither removes nor renames it while
    // it is open this way. An earlier error keeps precedence over one from closing.
    if (std::fclose(file) != 0 && error == 0)
        error = errno != 0 ? errno : EIO;
    if (error != 0) {
        std::remove(temporary.c_str());
        return CannotWrite(path, std::generic_category().message(error));
    }
    const std::string replaceError = ReplaceFile(temporary, path);
    if (!replaceError.empty()) {
        std::remove(temporary.c_str());
        return CannotWrite(path, replaceError);
    }
    return std::nullopt;
}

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
        // symlink_status does not follow links, so a link whose target is gone still counts as a
        // taken name.
        if (std::filesystem::exists(std::filesystem::symlink_status(candidate, error)))
            continue;
        if (std::rename(path.c_str(), candidate.c_str()) != 0)
            return std::nullopt;
        return candidate;
    }
    return std::nullopt;
}

} // namespace folioquest
