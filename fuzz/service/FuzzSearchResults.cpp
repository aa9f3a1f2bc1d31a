// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as "search.xml": the reader never fails, and the shape scan that guards the parser never
// sees less nesting or fewer attributes than the parser really meets.
#include "XmlShapeOracle.h"
#include "service/SearchResultsReader.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckShapeAgainstParser(bytes);
    const folioquest::SearchResults results = folioquest::ReadSearchResultsDocument(bytes);
    if (!results.readable && (results.messageRow || results.totalPages || !results.rows.empty()))
        std::abort();
    if (results.messageRow && (results.totalPages || !results.rows.empty()))
        std::abort();
    return 0;
}
