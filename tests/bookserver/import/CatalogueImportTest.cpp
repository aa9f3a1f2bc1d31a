// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// A school's own catalogue, built from ONIX product records and CSV lists (with or without the shipped
// textbooks), then searched through a running server as the client searches.
#include "bookserver/import/CatalogueImport.h"
#include "ServerHarness.h"
#include "TestData.h"
#include "bookserver/import/CatalogueSources.h"
#include "bookserver/program/BuildCatalogueCommand.h"
#include "service/BookDetailsReader.h"
#include "service/SearchResultsReader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace folioquest;

namespace {

struct Read
{
    std::vector<std::string> books; // "isbn | title | authors | published", or "no isbn"
    std::string fault; // "LINE: what"
};

Read ReadCsv(const std::string& text)
{
    std::istringstream in(text);
    const std::unique_ptr<CCatalogueSource> source = OpenCatalogueSource(in);
    Read read;
    SourceRecord record;
    while (source->Next(record))
        read.books.push_back(record.hasIsbn ? record.book.isbn + " | " + record.book.title + " | "
                    + record.book.authors + " | " + record.book.published
                                            : "no isbn");
    if (!source->Fault().empty())
        read.fault = std::to_string(source->FaultLine()) + ": " + source->Fault();
    return read;
}

std::string FileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The search results of a running server on the catalogue, as the client reads them.
std::vector<std::string> Search(CServerHarness& server, const std::string& keywords)
{
    return ReadSearchResultsFile(server.Download(SearchAddress(server.Settings(), keywords, 1), "search.xml"))
        .rows;
}

} // namespace

TEST(CatalogueCsv, RowsQuotesAndSeparators)
{
    const Read fixture = ReadCsv(FileText(TestDataPath("feeds", "catalogue.csv")));
    EXPECT_EQ(fixture.fault, "");
    EXPECT_EQ(fixture.books,
        (std::vector<std::string> { "9783319110790 | Linear Algebra Done Right | Sheldon Axler | 2015",
            "9781285741550 | Calculus: Early Transcendentals | James Stewart | 2015", "no isbn",
            "9780395267240 | A Field Guide to the Birds | Roger Tory Peterson | 1980" }));

    EXPECT_EQ(ReadCsv("isbn;title;authors\n9780465026562;\"G\xC3\xB6"
                      "del; Escher; Bach\";Douglas Hofstadter\n")
                  .books,
        (std::vector<std::string> { "9780465026562 | G\xC3\xB6"
                                    "del; Escher; Bach | Douglas Hofstadter | " }));

    const struct
    {
        std::string text;
        std::string fault;
    } faults[] = {
        { "", "1: the file is empty; its first line must name the columns title, author, published, isbn" },
        { "name,author\nx,y\n",
            "1: the first line must name the columns title, author, published, isbn (a title and an "
            "isbn column at least)" },
        { "title,isbn,Title\n", "1: the header names \"title\" twice" },
        { "title,isbn\nA,9780465026563\n", "2: row 1, isbn: \"9780465026563\" is not an ISBN-13 or ISBN-10" },
        { "title,isbn\n,9780465026562\n", "2: row 1, title: missing" },
        { "title,isbn\nA,9780465026562\n\nB\n", "4: row 2: 1 fields where the header names 2" },
        { "title,isbn\n\"A\nB,9780465026562\n", "2: a quoted field that never ends" },
        { "title,isbn\n\"A\"B,9780465026562\n", "2: text after the closing quote of a field" },
        { "title,isbn\nA\xFF,9780465026562\n", "2: row 1, title: the text is not UTF-8" },
    };
    for (const auto& c : faults)
        EXPECT_EQ(ReadCsv(c.text).fault, c.fault) << c.text;
}

TEST(BuildCatalogue, ASchoolsOwnBooksFromOnixAndCsvAreSearchedThroughTheServer)
{
    TempDir dir;
    const auto catalogue = dir / "school.sqlite";
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(RunBuildCatalogue(
                  { "--catalogue", catalogue.string(), "--from", TestDataPath("feeds", "onix-prices.xml"),
                      TestDataPath("feeds", "catalogue.csv") },
                  out, err, {}),
        0)
        << err.str();
    EXPECT_EQ(out.str(),
        "Built " + catalogue.string() + " with 6 books: 3 from " + TestDataPath("feeds", "onix-prices.xml")
            + ", 3 from " + TestDataPath("feeds", "catalogue.csv")
            + "; skipped 2 records without an ISBN.\n");
    EXPECT_EQ(ReadCatalogueStamp(catalogue).kind, "built");

    CServerHarness server({}, true, nullptr, catalogue);
    EXPECT_EQ(Search(server, "golden braid"),
        (std::vector<std::string> {
            "Gödel, Escher, Bach: An Eternal Golden Braid\nBy: Douglas R. Hofstadter\n"
            "Publish Date: 1999-02-04\nISBN: 9780465026562\n" }));
    EXPECT_EQ(Search(server, "tardos"),
        (std::vector<std::string> { "Algorithm Design\nBy: Jon Kleinberg, Éva Tardos\nPublish Date: "
                                    "2005-03\nISBN: 9780321295354\n" }));
    EXPECT_EQ(Search(server, "978-0-13-110362-7"),
        (std::vector<std::string> { "The C Programming Language\nBy: Brian W. Kernighan, Dennis M. Ritchie\n"
                                    "Publish Date: 1988\nISBN: 9780131103627\n" }));
    EXPECT_EQ(Search(server, "birds"),
        (std::vector<std::string> { "A Field Guide to the Birds\nBy: Roger Tory Peterson\nPublish Date: "
                                    "1980\nISBN: 9780395267240\n" }));
    EXPECT_EQ(Search(server, "topology").size(), 0u) << "a deleted record gives no book";
    EXPECT_EQ(Search(server, "course pack").size(), 0u) << "a record without an ISBN-13 gives no book";
    const BookDetails details = ReadBookDetailsFile(
        server.Download(DetailsAddress(server.Settings(), "9783319110790"), "descr.xml"));
    EXPECT_FALSE(details.messageRow);
    EXPECT_TRUE(details.offers.empty());
}

TEST(BuildCatalogue, WithTheShippedTextbooksAndNeverOverAnythingElse)
{
    TempDir dir;
    const auto catalogue = dir / "school.sqlite";
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(RunBuildCatalogue({ "--catalogue", catalogue.string(), "--with-shipped", "--from",
                                    TestDataPath("feeds", "catalogue.csv") },
                  out, err, {}),
        0)
        << err.str();
    const std::size_t shipped = ReadShippedData().books.size();
    EXPECT_NE(out.str().find(", " + std::to_string(shipped) + " shipped textbooks;"), std::string::npos)
        << out.str();
    {
        CServerHarness server({}, true, nullptr, catalogue);
        EXPECT_EQ(Search(server, "axler").size(), 1u);
        const SearchResults algebra = ReadSearchResultsFile(
            server.Download(SearchAddress(server.Settings(), "algebra", 1), "search.xml"));
        EXPECT_GT(algebra.rows.size(), 1u) << "the shipped algebra books too";
        const std::string firstShipped = ReadShippedData().books.front().book.isbn;
        const BookDetails details = ReadBookDetailsFile(
            server.Download(DetailsAddress(server.Settings(), firstShipped), "descr.xml"));
        EXPECT_FALSE(details.offers.empty()) << "shipped books keep their offers";
    }

    // A refused build leaves the catalogue there as it was; a file that is not one is never replaced.
    const std::string before = FileText(catalogue);
    const auto bad = dir / "bad.csv";
    std::ofstream(bad) << "title,isbn\nFine,9780465026562\nBroken,12345\n";
    std::ostringstream err2;
    EXPECT_EQ(
        RunBuildCatalogue({ "--catalogue", catalogue.string(), "--from", bad.string() }, out, err2, {}), 1);
    EXPECT_NE(err2.str().find(bad.string() + ":3: row 2, isbn: \"12345\" is not an ISBN-13 or ISBN-10"),
        std::string::npos)
        << err2.str();
    EXPECT_EQ(FileText(catalogue), before);

    const auto notes = dir / "notes.txt";
    std::ofstream(notes) << "my notes";
    std::ostringstream err3;
    EXPECT_EQ(
        RunBuildCatalogue({ "--catalogue", notes.string(), "--from", TestDataPath("feeds", "catalogue.csv") },
            out, err3, {}),
        1);
    EXPECT_NE(err3.str().find("exists but is not a Folioquest catalogue"), std::string::npos) << err3.str();
    EXPECT_EQ(FileText(notes), "my notes");
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".building-"), std::string::npos) << entry.path();
}
