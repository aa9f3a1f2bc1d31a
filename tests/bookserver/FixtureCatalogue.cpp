// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "FixtureCatalogue.h"

#include "bookserver/catalogue/CatalogueBuilder.h"
#include "service/Isbn.h"

namespace fixture {

// Fills one catalogue file at the given path through a single builder. Stores go in first, then
// their terms, then the books, whose offers name a store by its id, and Finish comes last. The
// books are fixed, so tests can rely on exact ISBNs, prices and text.
void BuildFixtureCatalogue(const std::filesystem::path& path)
{
    using folioquest::Book;
    using folioquest::Offer;
    folioquest::CCatalogueBuilder builder(path, "test", "1");
    builder.AddStore("north-books", "North Books");
    builder.AddStore("south-sons", "South & Sons <Books>");
    // North Books ships on terms nobody knows.
    builder.SetStoreTerms("south-sons", folioquest::ShippingTerms { {}, "$2.50", "$0.50", "$40.00" });

    for (int i = 0; i < kAlgebraBooks; ++i) {
        // Twelve digits without the check digit; the loop overwrites the last two with i + 1. For
        // i = 22 they become 23, and the check digit 0 gives 9790000000230. Two digits hold
        // numbers up to 99, which caps kAlgebraBooks.
        std::string isbn = "979000000001";
        isbn[10] = static_cast<char>('0' + (i + 1) / 10);
        isbn[11] = static_cast<char>('0' + (i + 1) % 10);
        isbn += folioquest::Isbn13CheckDigit(isbn);
        builder.AddBook(Book { isbn, "Algebra Workbook " + std::to_string(i + 1), "Ann Author", "2001" },
            { Offer { "north-books", "", "New", "$10.00" } }, {});
    }
    // The second offer has an empty condition.
    builder.AddBook(Book { kAwkwardIsbn, "Q&A <Special> \"Quotes\"", "Brian O'Brien", "1999" },
        { Offer { "south-sons", "", "Used", "$12.50" }, Offer { "north-books", "", "", "$3.00" } }, {});
    // The one book given cover bytes; the others pass an empty value.
    builder.AddBook(Book { kGodelIsbn, "Gödel, Escher, Bach", "Douglas R. Hofstadter", "1979" },
        { Offer { "north-books", "", "Rental", "$9.99" } }, kCoverBytes);
    builder.AddBook(Book { "9780321295354", "Algorithm Design", "Jon Kleinberg, Éva Tardos", "2005" },
        { Offer { "north-books", "", "New", "$80.00" } }, {});
    builder.AddBook(Book { "9780131103627", "The C Programming Language",
                        "Brian W. Kernighan, Dennis M. Ritchie", "1988" },
        { Offer { "north-books", "", "New", "$60.00" } }, {});
    builder.AddBook(Book { "9780131816299", "Topology", "James R. Munkres", "2000" },
        { Offer { "north-books", "", "New", "$90.00" } }, {});
    // "Topology" is in the author here but in the title of the book above.
    builder.AddBook(Book { "9780000000033", "Essays on Shapes", "Topology Smith", "2010" },
        { Offer { "north-books", "", "New", "$20.00" } }, {});
    builder.AddBook(Book { kNoOffersIsbn, "A Book Nobody Sells", "Nobody", "2020" }, {}, {});
    builder.Finish();
}

} // namespace fixture
