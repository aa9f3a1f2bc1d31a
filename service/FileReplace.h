#pragma once
// Writing a file whole or not at all, and the one place that knows how each platform moves a finished file
// over an old one.
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

namespace folioquest {

// Pushes what was written to `file` down to the storage device. False with errno set on failure.
bool FlushToDevice(std::FILE* file);

// Renames `from` to `to`, replacing `to` in one step. Empty on success, else the system's description.
std::string ReplaceFile(const std::string& from, const std::string& to);

// Writes a new `path` whole or not at all: `write` fills a temporary file beside it (under a fresh name
// that no file had, created exclusively, so nothing of the user's is ever written over), which then
// replaces `path` in one step. `write` returns false with errno set when it could not write. On any
// failure the temporary file goes and `path` stays as it was. Nothing on success, else the sentence
// "Cannot write "<path>": <why>." for the user.
std::optional<std::string> WriteThenReplace(
    const std::string& path, const std::function<bool(std::FILE*)>& write);

// Moves a file nobody could read out of the way, so that nothing is ever written over it: to
// "<path>.damaged", or "<path>.damaged.1", ".2", … when that name is taken. The new name, or nothing when
// the file could not be moved.
std::optional<std::string> KeepAside(const std::string& path);

} // namespace folioquest
