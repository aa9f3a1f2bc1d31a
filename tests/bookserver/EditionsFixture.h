// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small catalogue of one work in five editions (one of them for another market, one in another format)
// beside a book of no work, with new, used and rental offers, for the editions and batch offers answers.
#include "bookserver/catalogue/CatalogueBuilder.h"

#include <filesystem>
#include <string>

namespace editions {

inline const std::string kEleventh = "9780000010018"; // 2016, "11": New $150.00, Used $80.00, Rental $20.00
inline const std::string kTenth = "9780000010025"; // 2013, "10": Used $24.00
inline const std::string kTwelfth = "9780000010032"; // 2020, "12": Rental $30.00 only
inline const std::string kInternational = "9780000010049"; // 2016, "11 International": New $12.00
inline const std::string kEbook = "9780000010056"; // 2016, "11 eBook": no offers
inline const std::string kAlone = "9780000010063"; // of no work: Used $5.00
inline const std::string kUnknown = "9780000010070"; // not in the catalogue

inline void BuildEditionsCatalogue(const std::filesystem::path& path)
{
    using folioquest::Book;
    using folioquest::Offer;
    folioquest::CCatalogueBuilder builder(path, "built", "editions");
    builder.AddStore("north-books", "North Books");
    builder.AddStore("south-sons", "South & Sons");
    const auto book
        = [](const std::string& isbn, const char* published, const char* work, const char* label) {
              Book made { isbn, "Campbell Biology", "Lisa A. Urry", published };
              made.work = work;
              made.edition = label;
              return made;
          };
    builder.AddBook(book(kEleventh, "2016", "campbell", "11"),
        { Offer { "north-books", {}, "New", "$150.00" }, Offer { "south-sons", {}, "Used", "$80.00" },
            Offer { "north-books", {}, "Rental", "$20.00" } },
        {});
    builder.AddBook(
        book(kTenth, "2013", "campbell", "10"), { Offer { "south-sons", {}, "Used", "$24.00" } }, {});
    builder.AddBook(
        book(kTwelfth, "2020", "campbell", "12"), { Offer { "north-books", {}, "Rental", "$30.00" } }, {});
    builder.AddBook(book(kInternational, "2016", "campbell", "11 International"),
        { Offer { "south-sons", {}, "New", "$12.00" } }, {});
    builder.AddBook(book(kEbook, "2016", "campbell", "11 eBook"), {}, {});
    builder.AddBook(book(kAlone, "2001", "", ""), { Offer { "north-books", {}, "Used", "$5.00" } }, {});
    builder.Finish();
}

} // namespace editions
