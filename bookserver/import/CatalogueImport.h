// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A catalogue of a school's (or a shop's) own books, from the ONIX for Books 3.0 product records its
// publishers and distributors send and from CSV lists (title, author, published, ISBN), optionally with
// the shipped textbooks. The catalogue is one file that never changes once built: it is built beside the
// target and moved into its place whole.
#include "bookserver/catalogue/BookRecords.h"
#include "bookserver/import/CatalogueSources.h"

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace folioquest {

// One record of a catalogue source: a book, or a record without an ISBN.
struct SourceRecord
{
    bool hasIsbn = true;
    Book book; // with its work key and edition label when the source gives them
    std::uint64_t line = 0;
    std::vector<EditionLink> links; // other editions the record names, seen from this book
};

// A source of books read record by record; faults name the line, the record and the field.
class CCatalogueSource
{
public:
    virtual ~CCatalogueSource() = default;
    // The next record; false at the end or at the first fault (Fault says which).
    virtual bool Next(SourceRecord& record) = 0;
    virtual const std::string& Fault() const = 0;
    virtual std::uint64_t FaultLine() const = 0;
};

// A source of either kind, told apart by its first character other than white space: "<" for ONIX.
std::unique_ptr<CCatalogueSource> OpenCatalogueSource(std::istream& in);

// Comma- (or semicolon-) separated text whose first line names the columns title, author (or authors),
// published and isbn, in any order, and optionally work (books with the same value are editions of one
// work) and edition (a number or words); other columns are not read. Fields may be in double quotes.
std::unique_ptr<CCatalogueSource> ReadCatalogueCsv(std::istream& in);

// ONIX 3.0 product records: title and subtitle, contributors in their order, the publication date, the
// ISBN-13, the edition (EditionNumber, EditionStatement) and the work (RelatedWork) with the products
// related as its other editions (RelatedProduct). Records of deleted products and without an ISBN-13 give
// no book.
std::unique_ptr<CCatalogueSource> ReadCatalogueOnix(std::istream& in);

struct CatalogueBuildResult
{
    std::uint64_t books = 0; // in the catalogue built
    std::vector<std::uint64_t> fromSources; // books read from each source, in order
    std::uint64_t shipped = 0;
    std::uint64_t withoutIsbn = 0; // records skipped
    std::uint64_t replaced = 0; // books given again by a later record, which was kept
    std::string error; // "FILE:LINE: what is wrong"; empty on success
};

// Books that are editions of one work share a work key: books with the same key, and books one names the
// other of as an edition. A group with a key from its sources keeps the least of them; a group formed
// only by the products its records relate is named by its least ISBN. A book that is no one's edition
// keeps no key.
void GroupWorks(std::vector<Book*>& books, const std::vector<EditionLink>& links);

// Builds the catalogue at target from the sources (and the shipped textbooks, with their stores and
// offers, when withShipped; renderCover draws their covers, when given). On an error nothing changed.
CatalogueBuildResult BuildCatalogue(const std::filesystem::path& target,
    const std::vector<std::filesystem::path>& sources, bool withShipped, const CoverRenderer& renderCover);

} // namespace folioquest
