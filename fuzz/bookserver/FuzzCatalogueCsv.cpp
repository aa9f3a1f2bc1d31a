// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a CSV list of books: every book read has an ISBN-13 and a title, and its text is UTF-8 on
// one line (a row of the client is a line per field).
#include "bookserver/feeds/FeedText.h"
#include "bookserver/import/CatalogueImport.h"
#include "service/Isbn.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    const std::unique_ptr<folioquest::CCatalogueSource> source = folioquest::ReadCatalogueCsv(in);
    folioquest::SourceRecord record;
    while (source->Next(record)) {
        if (!record.hasIsbn)
            continue;
        const folioquest::Book& book = record.book;
        if (!folioquest::IsValidIsbn13(book.isbn) || book.title.empty())
            std::abort();
        for (const std::string* text :
            { &book.title, &book.authors, &book.published, &book.work, &book.edition })
            if (folioquest::HasControlCharacter(*text) || !folioquest::IsValidUtf8(*text))
                std::abort();
    }
    return 0;
}
