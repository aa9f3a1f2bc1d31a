// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as an ONIX for Books message: the price list's offers are ones the service can store and the
// client can show; the catalogue's books have an ISBN-13 and a title on one line.
#include "FeedOfferOracle.h"
#include "bookserver/feeds/OnixReader.h"
#include "bookserver/import/CatalogueImport.h"

#include <cstdint>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::istringstream prices(bytes);
    CheckFeedEntries(*folioquest::ReadOnixPriceList(prices, { "DE", "" }));

    std::istringstream records(bytes);
    const std::unique_ptr<folioquest::CCatalogueSource> source = folioquest::ReadCatalogueOnix(records);
    folioquest::SourceRecord record;
    while (source->Next(record))
        if (record.hasIsbn
            && (!folioquest::IsValidIsbn13(record.book.isbn) || record.book.title.empty()
                || folioquest::HasControlCharacter(record.book.title)
                || folioquest::HasControlCharacter(record.book.authors)))
            std::abort();
    return 0;
}
