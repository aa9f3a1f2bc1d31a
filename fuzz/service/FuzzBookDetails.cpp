// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as "descr.xml": the reader never fails and gives either a message row or details.
#include "XmlShapeOracle.h"
#include "service/BookDetailsReader.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckShapeAgainstParser(bytes);
    const folioquest::BookDetails details = folioquest::ReadBookDetailsDocument(bytes);
    if (details.messageRow && (details.coverAddress || !details.offers.empty()))
        std::abort();
    for (const folioquest::BookOffer& offer : details.offers)
        (void)folioquest::PriceCell(offer);
    return 0;
}
