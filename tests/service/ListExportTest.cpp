// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/ListExport.h"
#include "TempDir.h"
#include "service/BookRow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace folioquest;

namespace {

// Binary mode keeps every CR and LF as it lies on disk, which the checks for "\r\n" row ends rely
// on, and the stream buffer iterators do not skip white space. A file that cannot be opened reads
// as an empty string, so a search in it fails the test.
std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST(ListExport, FieldsAreQuotedAsRfc4180Says)
{
    // Quotes go around a field with a comma, a quote, a CR, an LF or a space at its edge, and
    // quotes inside are doubled; bytes beyond ASCII need none by themselves. The literals are
    // split after \xB6 because a hex escape runs on over hex digits and would swallow the "de" of
    // "del".
    const std::pair<const char*, const char*> cases[] = {
        { "", "" },
        { "plain", "plain" },
        { "Calculus, Early Transcendentals", "\"Calculus, Early Transcendentals\"" },
        { "The \"Red\" Book", "\"The \"\"Red\"\" Book\"" },
        { "two\nlines", "\"two\nlines\"" },
        { "cr\rlf", "\"cr\rlf\"" },
        { " padded ", "\" padded \"" },
        { "G\xC3\xB6"
          "del, Escher, Bach",
            "\"G\xC3\xB6"
            "del, Escher, Bach\"" },
        { "\xE6\x95\xB0\xE5\xAD\xA6", "\xE6\x95\xB0\xE5\xAD\xA6" },
    };
    for (const auto& [text, field] : cases)
        EXPECT_EQ(CsvField(text), field) << text;
}

TEST(ListExport, OneRowPerBookInListOrderWithEmptyPriceCellsForBooksNeverOpened)
{
    // Each book brings one difficulty: a comma with quotes, UTF-8 text, and cells that begin with
    // "=" or "-". The last are expected with an apostrophe in front, since a spreadsheet could
    // otherwise run them as formulas. The apostrophe alone calls for no quoting, so '-Anon stays
    // bare.
    const std::vector<std::string> books = {
        MakeBookRow("Calculus, \"Early\" Transcendentals", "James Stewart", "2015", "9781285741550"),
        MakeBookRow("G\xC3\xB6"
                    "del, Escher, Bach",
            "Douglas R. Hofstadter", "1979", "9780465026562"),
        MakeBookRow("=HYPERLINK(\"http://evil.example\")", "-Anon", "2001", "9780000000002"),
    };
    // The first book has two looks, at 100 and at 50. The older one is expected to give only its
    // $8.75, in the last column.
    PriceHistory history;
    history.latest.seen = 100;
    history.latest.lowest
        = SeenOffer { "Shop B", "Used", "$7.50", Price { "$", 750 }, "https://b.example/?a=1,2" };
    history.previous = PriceLook { 50, SeenOffer { "Shop A", "New", "$8.75", Price { "$", 875 }, "" } };
    PriceHistory unpriced;
    unpriced.latest.seen = 100;
    // A fixed date function keeps the expected text free of the clock and the time zone. It tells
    // the looks apart: a row dated from the look at 50 would read 2026-12-01 instead of
    // 2026-12-14.
    const auto date = [](std::int64_t seen) { return CalendarDate { 2026, 12, seen == 100 ? 14 : 1 }; };

    // Histories belong to books by position. No history leaves all six cells after the ISBN empty,
    // while a look that found no price still fills the "seen" cell.
    const std::string csv = SavedListCsv(books, { history, std::nullopt, unpriced }, date);
    EXPECT_EQ(csv,
        "title,author,published,ISBN,lowest price,store,condition,seen,link,previous lowest\r\n"
        "\"Calculus, \"\"Early\"\" Transcendentals\",James Stewart,2015,9781285741550,$7.50,Shop B,Used,"
        "2026-12-14,\"https://b.example/?a=1,2\",$8.75\r\n"
        "\"G\xC3\xB6"
        "del, Escher, Bach\",Douglas R. Hofstadter,1979,9780465026562,,,,,,\r\n"
        "\"'=HYPERLINK(\"\"http://evil.example\"\")\",'-Anon,2001,9780000000002,,,,2026-12-14,,\r\n");
    // An empty list still gives the header row with its CRLF.
    EXPECT_EQ(SavedListCsv({}, {}),
        "title,author,published,ISBN,lowest price,store,condition,seen,link,previous lowest\r\n");
}

TEST(ListExport, WritesTheFileWithThePricesRemembered)
{
    TempDir dir;
    CPriceMemory memory((dir / "prices.sqlite").string());
    ASSERT_TRUE(memory.Record("9780465026562",
        { BookOffer { "Rental", "North Books", "$9.99", "https://n.example/" } }, 1797206400));
    const std::vector<std::string> books
        = { MakeBookRow("A", "B", "2000", "9781111111111"), MakeBookRow("G", "H", "1979", "9780465026562") };
    const auto target = dir / "list.csv";
    // A rental is no price for a student who counts new and used books (the default) ...
    ASSERT_EQ(ExportSavedList(target.string(), books, &memory).failure, std::nullopt);
    // The day is left out of the search because the look is at midnight UTC, which is still the
    // 13th in time zones west of it.
    EXPECT_NE(ReadAll(target).find("G,H,1979,9780465026562,,,,2026-12-"), std::string::npos)
        << ReadAll(target);
    // ... but it is for one who counts rentals.
    ASSERT_EQ(ExportSavedList(target.string(), books, &memory, PriceRules { true, true, true, {} }).failure,
        std::nullopt);
    // The same target is written again, so these rows also show that an existing file is replaced.
    // The book with no look keeps six empty cells under either set of rules.
    const std::string csv = ReadAll(target);
    EXPECT_NE(csv.find("A,B,2000,9781111111111,,,,,,\r\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find("G,H,1979,9780465026562,$9.99,North Books,Rental,"), std::string::npos) << csv;
    EXPECT_FALSE(std::filesystem::exists(dir / "list.csv.new"));

    // Without a memory (the setting off) the prices stay empty, and nothing is missing.
    ASSERT_EQ(ExportSavedList(target.string(), books, nullptr).failure, std::nullopt);
    EXPECT_NE(ReadAll(target).find("G,H,1979,9780465026562,,,,,,\r\n"), std::string::npos);
}

TEST(ListExport, ATargetThatCannotBeWrittenFailsAndLeavesNoFile)
{
    TempDir dir;
    const std::vector<std::string> books = { MakeBookRow("A", "B", "2000", "9781111111111") };

    const auto missingFolder = dir / "no such folder" / "list.csv";
    const std::optional<std::string> noFolder
        = ExportSavedList(missingFolder.string(), books, nullptr).failure;
    // The assertion has to stop the test here, because the next line dereferences the message.
    ASSERT_TRUE(noFolder);
    EXPECT_NE(noFolder->find("list.csv"), std::string::npos) << *noFolder;

    // A folder in the file's place: everything is written, then the file cannot take its place.
    std::filesystem::create_directory(dir / "taken.csv");
    // With a file inside, the folder cannot be cleared away by a plain remove, which would succeed
    // on an empty one. The stream is a temporary, so it is closed before the export starts.
    std::ofstream(dir / "taken.csv" / "inside", std::ios::binary) << "x";
    const std::optional<std::string> folder
        = ExportSavedList((dir / "taken.csv").string(), books, nullptr).failure;
    ASSERT_TRUE(folder);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken.csv"));
    EXPECT_FALSE(std::filesystem::exists(dir / "taken.csv.new")) << "no partial file is left";
    // Counting entries catches a leftover under whatever name. The one entry is taken.csv, so the
    // earlier export did not create "no such folder" either.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
        ++entries;
    EXPECT_EQ(entries, 1u);
}

// The export writes through a temporary file of its own: a file the user has beside the target, under the
// name a temporary file might have had, is neither written over nor removed, whether the export is written
// or fails.
TEST(ListExport, FilesBesideTheTargetAreLeftAsTheyAre)
{
    TempDir dir;
    const std::vector<std::string> books = { MakeBookRow("A", "B", "2000", "9781111111111") };
    std::ofstream(dir / "list.csv.new", std::ios::binary) << "mine";
    ASSERT_EQ(ExportSavedList((dir / "list.csv").string(), books, nullptr).failure, std::nullopt);
    EXPECT_NE(ReadAll(dir / "list.csv").find("A,B,2000,9781111111111"), std::string::npos);
    EXPECT_EQ(ReadAll(dir / "list.csv.new"), "mine");

    // A folder in the target's place: written, then it cannot replace the folder.
    std::filesystem::create_directory(dir / "taken.csv");
    std::ofstream(dir / "taken.csv.new", std::ios::binary) << "mine too";
    EXPECT_TRUE(ExportSavedList((dir / "taken.csv").string(), books, nullptr).failure);
    EXPECT_EQ(ReadAll(dir / "taken.csv.new"), "mine too");

    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted before the comparison.
    // Exactly these four names means that neither export left a temporary file behind.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string> { "list.csv", "list.csv.new", "taken.csv", "taken.csv.new" }));
}

// Prices that were remembered but cannot be read: the rows are all written, and the result says why the
// prices are not there instead of passing the empty cells off as books never looked at.
TEST(ListExport, PricesThatCannotBeReadAreSaidToBeMissingAndTheRowsAreKept)
{
    struct Case
    {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; the path comes
        // in as the argument.
        void (*make)(const std::filesystem::path& memory);
        const char* why;
    };
    const Case cases[] = {
        { "a folder in its place",
            [](const std::filesystem::path& memory) { std::filesystem::create_directory(memory); },
            "cannot be used: unable to open database file" },
        { "damage",
            [](const std::filesystem::path& memory) {
                // A run of "x" lacks the header that an SQLite file starts with, so SQLite does
                // not take it for a database.
                std::ofstream(memory, std::ios::binary) << std::string(5000, 'x');
            },
            "was not a readable price memory; it was kept as" },
    };
    for (const Case& test : cases) {
        TempDir dir;
        // The memory is constructed before its path is spoiled, so the trouble is expected to
        // surface only when the export reads the prices.
        CPriceMemory memory((dir / "prices.sqlite").string());
        test.make(dir / "prices.sqlite");
        const std::vector<std::string> books = { MakeBookRow("A", "B", "2000", "9781111111111"),
            MakeBookRow("G", "H", "1979", "9780465026562") };
        const auto target = dir / "list.csv";
        const ListExportResult result = ExportSavedList(target.string(), books, &memory);
        // The two outcomes are separate: no failure means the list was written, and pricesMissing
        // then explains the empty cells.
        EXPECT_EQ(result.failure, std::nullopt) << test.what;
        ASSERT_TRUE(result.pricesMissing) << test.what;
        EXPECT_NE(result.pricesMissing->find("list.csv\" was written without the prices"), std::string::npos)
            << *result.pricesMissing;
        // Only the start of the reason is matched; for the damaged file, the name it was kept
        // under follows and is not pinned down.
        EXPECT_NE(result.pricesMissing->find(test.why), std::string::npos) << *result.pricesMissing;
        const std::string csv = ReadAll(target);
        EXPECT_NE(csv.find("A,B,2000,9781111111111,,,,,,\r\n"), std::string::npos) << csv;
        EXPECT_NE(csv.find("G,H,1979,9780465026562,,,,,,\r\n"), std::string::npos) << csv;
    }
}
