// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Adding a booklist to the saved list: every new ISBN looked up in the book service once, the books it
// knows added in booklist order, and what could not be added listed by line.
#include "Booklist.h"
#include "FileDownload.h"
#include "SearchResultsReader.h"
#include "ServiceSettings.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace folioquest {

// The row of the book with this ISBN (thirteen digits) among search results, whichever way the row writes
// its ISBN; nothing when none is that book.
std::optional<std::string> RowOfIsbn(const SearchResults& results, const std::string& isbn13);

// What the book service says of one ISBN.
struct BookLookup
{
    enum class Status { Found, Unknown, Failed, Cancelled };
    Status status = Status::Failed;
    std::string row; // Found: the book's row
};
using LookUpBook = std::function<BookLookup(const std::string& isbn13)>;

// Asks the book service with a keyword search for the ISBN, over one session's connection.
BookLookup LookUpIsbn(CDocumentSession& session, const ServiceSettings& settings, const std::string& isbn13,
    DownloadCancel& cancel);

struct BooklistProblem
{
    enum class Kind { BadCheckDigit, Unknown };
    std::size_t nLine = 0;
    std::string text; // the ISBN as the booklist writes it
    Kind kind = Kind::Unknown;

    bool operator==(const BooklistProblem&) const = default;
};

struct BooklistImport
{
    std::size_t nIsbns = 0; // different ISBNs the booklist names, bad ones included
    std::vector<std::string> rowsToAdd; // books found and not saved yet, in booklist order
    std::size_t nAlreadySaved = 0;
    std::size_t nRepeats = 0; // further mentions of an ISBN named before
    std::vector<BooklistProblem> problems; // in booklist order
    std::size_t nLookedUp = 0;
    std::size_t nToLookUp = 0;
    bool bCancelled = false; // stopped by the user before every ISBN was looked up
    bool bFailed = false; // the service could not be asked: the lookups stopped there
};

// Looks up the booklist's ISBNs that the saved list does not hold yet, one after another, calling progress
// (looked up so far, to look up) before each and after the last; progress returning false stops there, as
// does a failed lookup. Books found up to then are in rowsToAdd.
BooklistImport ImportBooklist(const std::vector<BooklistEntry>& entries,
    const std::vector<std::string>& savedBooks, const LookUpBook& lookUp,
    const std::function<bool(std::size_t nDone, std::size_t nTotal)>& progress);

// What the import did, for the user: a first line with the count added, then what was not added, by line.
std::string BooklistSummary(const BooklistImport& import);

} // namespace folioquest
