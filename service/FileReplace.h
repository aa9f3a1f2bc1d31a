#pragma once
// The one place that knows how each platform moves a finished file over an old one.
#include <cstdio>
#include <string>

namespace folioquest {

// Pushes what was written to `file` down to the storage device. False with errno set on failure.
bool FlushToDevice(std::FILE* file);

// Renames `from` to `to`, replacing `to` in one step. Empty on success, else the system's description.
std::string ReplaceFile(const std::string& from, const std::string& to);

} // namespace folioquest
