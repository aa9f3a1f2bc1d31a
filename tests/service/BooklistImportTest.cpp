// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// A booklist added to the saved list: each new ISBN looked up once, what the service knows added in
// booklist order, and what could not be added listed by line.
#include "service/BooklistImport.h"
#include "service/BookRow.h"

#include <gtest/gtest.h>

#include <map>

using namespace folioquest;

namespace {

// The service hands these rows out and the tests expect the same strings in rowsToAdd, so a row
// has to pass through the import unchanged.
const std::string kTopology = MakeBookRow("Topology", "James R. Munkres", "2000", "9780131816299");
const std::string kC
    = MakeBookRow("The C Programming Language", "Brian W. Kernighan", "1988", "9780131103627");
const std::string kAlgorithms = MakeBookRow("Algorithm Design", "Jon Kleinberg", "2005", "9780321295354");

// A book service that knows three books, and counts what it is asked.
struct FakeService
{
    // The keys are plain 13-digit ISBNs. An ISBN passed on with hyphens or in its ISBN-10 form
    // would not be found.
    std::map<std::string, std::string> books { { "9780131816299", kTopology }, { "9780131103627", kC },
        { "9780321295354", kAlgorithms } };
    // Filled before the outcome is decided, so a failed or unknown lookup is listed here too.
    std::vector<std::string> asked;
    std::optional<std::string> failAt; // this ISBN's lookup cannot reach the service

    LookUpBook LookUp()
    {
        // The function keeps a pointer to this object, which must therefore outlive the import
        // that calls it.
        return [this](const std::string& isbn13) {
            asked.push_back(isbn13);
            // An unset failAt equals no string, so by default no lookup fails.
            if (failAt == isbn13)
                return BookLookup { BookLookup::Status::Failed, {} };
            const auto found = books.find(isbn13);
            if (found == books.end())
                return BookLookup { BookLookup::Status::Unknown, {} };
            return BookLookup { BookLookup::Status::Found, found->second };
        };
    }
};

const char* const kBooklist = "Topology 978-0-13-181629-9\n"
                              "Misprint 978-0-13-181629-8\n"
                              "K&R 0-13-110362-8\n"
                              "Out of print 9780000000095\n"
                              "Topology again 9780131816299\n"
                              "Kleinberg 0321295358\n";

} // namespace

TEST(BooklistImport, EachNewIsbnIsLookedUpOnceAndProblemsAreListedByLine)
{
    FakeService service;
    // The C book is saved already, in the ISBN-10 form of an older row: it stays where it is.
    const std::vector<std::string> saved
        = { MakeBookRow("The C Programming Language", "K&R", "1978", "0-13-110362-8") };
    std::vector<std::pair<std::size_t, std::size_t>> progress;
    const BooklistImport import = ImportBooklist(
        ReadBooklist(kBooklist), saved, service.LookUp(), [&](std::size_t nDone, std::size_t nTotal) {
            progress.emplace_back(nDone, nTotal);
            return true;
        });
    // Five valid ISBNs less one repeat and one already saved leave three lookups, in booklist
    // order.
    EXPECT_EQ(
        service.asked, (std::vector<std::string> { "9780131816299", "9780000000095", "9780321295354" }));
    EXPECT_EQ(import.rowsToAdd, (std::vector<std::string> { kTopology, kAlgorithms }));
    EXPECT_EQ(import.nIsbns, 5u);
    EXPECT_EQ(import.nAlreadySaved, 1u);
    EXPECT_EQ(import.nRepeats, 1u);
    EXPECT_EQ(import.problems,
        (std::vector<BooklistProblem> { { 2, "978-0-13-181629-8", BooklistProblem::Kind::BadCheckDigit },
            { 4, "9780000000095", BooklistProblem::Kind::Unknown } }));
    EXPECT_FALSE(import.bCancelled || import.bFailed);
    // Progress is reported once before the first lookup and once after each. The total is the
    // three lookups to make, not the five ISBNs listed.
    EXPECT_EQ(progress,
        (std::vector<std::pair<std::size_t, std::size_t>> { { 0, 3 }, { 1, 3 }, { 2, 3 }, { 3, 3 } }));
    EXPECT_EQ(BooklistSummary(import),
        "Added 2 books to My List.\n"
        "1 book was in My List already.\n"
        "1 ISBN was listed again and looked up once.\n"
        "Not added:\n"
        "Line 2: 978-0-13-181629-8 has a wrong check digit\n"
        "Line 4: 9780000000095 is not known to the book service\n");
}

TEST(BooklistImport, CancelAndFailureStopTheLookupsAndKeepWhatWasFound)
{
    {
        FakeService service;
        // Nothing is saved here, so four lookups are due. The callback agrees at 0 and 1 and
        // refuses at 2, which stops the import after Topology and the C book; both rows are kept.
        const BooklistImport import = ImportBooklist(ReadBooklist(kBooklist), {}, service.LookUp(),
            [](std::size_t nDone, std::size_t) { return nDone < 2; });
        EXPECT_TRUE(import.bCancelled);
        EXPECT_EQ(import.rowsToAdd, (std::vector<std::string> { kTopology, kC }));
        EXPECT_NE(BooklistSummary(import).find("Stopped after 2 of 4 ISBNs: the rest were not looked up.\n"),
            std::string::npos)
            << BooklistSummary(import);
    }
    {
        FakeService service;
        service.failAt = "9780131103627";
        // An empty progress function is accepted. The second lookup fails, so two ISBNs were asked
        // for but the summary counts one as done, and the remaining two are not tried.
        const BooklistImport import = ImportBooklist(ReadBooklist(kBooklist), {}, service.LookUp(), {});
        EXPECT_TRUE(import.bFailed);
        EXPECT_EQ(service.asked.size(), 2u);
        EXPECT_EQ(import.rowsToAdd, (std::vector<std::string> { kTopology }));
        EXPECT_NE(BooklistSummary(import).find("The book service could not be reached after 1 of 4 ISBNs"),
            std::string::npos)
            << BooklistSummary(import);
    }
    {
        FakeService service;
        // Without any ISBN the service is not asked at all, and the summary is one sentence of its
        // own.
        const BooklistImport import
            = ImportBooklist(ReadBooklist("no numbers here"), {}, service.LookUp(), {});
        EXPECT_TRUE(service.asked.empty());
        EXPECT_EQ(BooklistSummary(import), "The booklist names no ISBN: nothing was added to My List.\n");
    }
}

TEST(BooklistImport, TheRowOfAnIsbnAmongSearchResults)
{
    SearchResults results;
    results.readable = true;
    // The wanted book comes second and carries a hyphenated ISBN-10, so the row has to be chosen
    // by comparing ISBNs in one form, not by taking the first result.
    results.rows = { kC, MakeBookRow("Topology", "J. R. Munkres", "1975", "0-13-181629-2") };
    EXPECT_EQ(RowOfIsbn(results, "9780131816299"), results.rows[1]) << "the ISBN-10 form of the same book";
    // Results that lack the wanted ISBN give no row, even though other books were found.
    EXPECT_EQ(RowOfIsbn(results, "9780321295354"), std::nullopt);
    results.messageRow = "No results were found.";
    results.rows.clear();
    EXPECT_EQ(RowOfIsbn(results, "9780131816299"), std::nullopt);
}
