#pragma once
// The one place that knows how each platform moves a finished file over an old one.
#include <cstdio>
#include <optional>
#include <string>

namespace folioquest {

// Pushes what was written to `file` down to the storage device. False with errno set on failure.
bool FlushToDevice(std::FILE* file);

// Renames `from` to `to`, replacing `to` in one step. Empty on success, else the system's description.
std::string ReplaceFile(const std::string& from, const std::string& to);

// Moves a file nobody could read out of the way, so that nothing is ever written over it: to
// "<path>.damaged", or "<path>.damaged.1", ".2", … when that name is taken. The new name, or nothing when
// the file could not be moved.
std::optional<std::string> KeepAside(const std::string& path);

} // namespace folioquest
