// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as "MyList.arc": loading never fails, never holds more elements than the file has bytes,
// and what loads whole is written back in a form that loads to the same list.
#include "service/SavedList.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const folioquest::SavedListContents contents = folioquest::DecodeSavedList(bytes);
    if (contents.books.size() > size)
        std::abort();
    const std::string written = folioquest::EncodeSavedList(contents.books);
    const folioquest::SavedListContents again = folioquest::DecodeSavedList(written);
    if (!again.readable || again.books != contents.books)
        std::abort();
    return 0;
}
