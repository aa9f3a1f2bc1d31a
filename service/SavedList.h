// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The saved book list and its file "MyList.arc": a count, then each book text with a length prefix,
// little-endian, in the archive form of a string array.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace folioquest {

inline constexpr const char* kSavedListFile = "MyList.arc";
// Beside it: the lock held by the copy of the program that works on the list there.
inline constexpr const char* kInstanceLockFile = "folioquest.lock";

struct SavedListContents
{
    bool readable = false; // the whole file was read without a failure
    std::vector<std::string> books; // what the list holds after loading, damage included
};

// Appends `row` unless it is empty or equal, byte for byte, to an element already there.
// True when it was appended.
bool AddToSavedList(std::vector<std::string>& books, std::string_view row);
// Appends each of rows so; true when any was appended.
bool AddAllToSavedList(std::vector<std::string>& books, const std::vector<std::string>& rows);

// Takes out the element at `index`; later ones move up. An index past the end changes nothing.
void RemoveFromSavedList(std::vector<std::string>& books, std::size_t index);

// The file's bytes for `books`, with only the narrow length forms.
std::string EncodeSavedList(const std::vector<std::string>& books);

// Reads the bytes as the loader does. A file that ends early or is damaged after its count keeps the
// count's number of elements, those not read left empty; a count larger than the bytes that follow
// could ever hold gives an empty list.
SavedListContents DecodeSavedList(std::string_view bytes);

// Loads the file; every failure is silent and leaves what DecodeSavedList describes.
SavedListContents LoadSavedList(const std::string& path);

// Loads the list as the program starts with it: a file that is there but cannot be read whole is first
// moved aside with KeepAside, so its bytes survive the next save. What could be read is still returned.
SavedListContents LoadSavedListKeepingDamage(const std::string& path);

// Writes the list to a new file beside `path` and moves it over `path`, so a failure leaves the old
// file whole. Nothing on success, else the failure's description for the user.
std::optional<std::string> SaveSavedList(const std::vector<std::string>& books, const std::string& path);

} // namespace folioquest
