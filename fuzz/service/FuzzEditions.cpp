// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as an editions document: the reader never fails, and every edition it keeps is one it checked.
#include "XmlShapeOracle.h"
#include "service/EditionsDocumentReader.h"
#include "service/Isbn.h"
#include "service/PriceText.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckShapeAgainstParser(bytes);
    const folioquest::EditionsDocumentContents read = folioquest::ReadEditionsDocument(bytes);
    if (!read.readable && (!read.editions.empty() || !read.problems.empty()))
        std::abort();
    for (const folioquest::EditionListing& edition : read.editions) {
        if (!folioquest::IsValidIsbn13(edition.isbn) || !folioquest::IsEditionRelation(edition.relation))
            std::abort();
        if (edition.lowest && !folioquest::OfferPrice(*edition.lowest))
            std::abort();
    }
    return 0;
}
