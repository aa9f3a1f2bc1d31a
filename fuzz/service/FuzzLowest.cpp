// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a batch offers document: the reader never fails, and every book and price it keeps reads.
#include "XmlShapeOracle.h"
#include "service/Isbn.h"
#include "service/LowestDocumentReader.h"
#include "service/PriceText.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckShapeAgainstParser(bytes);
    const folioquest::LowestDocumentContents read = folioquest::ReadLowestDocument(bytes);
    if (!read.readable && (!read.books.empty() || !read.problems.empty()))
        std::abort();
    for (const folioquest::BookOffersListing& book : read.books) {
        if (!folioquest::IsValidIsbn13(book.isbn))
            std::abort();
        for (const folioquest::ListedOffer& offer : book.offers)
            if (!folioquest::ParsePrice(offer.price) || offer.store.empty())
                std::abort();
    }
    return 0;
}
