// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "BooklistImport.h"

#include "BookRow.h"
#include "RequestAddress.h"

#include <set>

namespace folioquest {

namespace {

// Turns a booklist's entries into rows for the saved list and a report on the rest. ImportBooklist
// first sets aside repeats, bad ISBNs and saved books without asking the service, then hands the
// remaining ISBNs to lookUp one at a time and stops at the first cancel or failure. LookUpIsbn can
// serve as that lookup once its session, settings and cancel are bound. Books are compared by
// their thirteen-digit form, so it does not matter how a row or the booklist writes an ISBN.
std::string Count(std::size_t n, const char* pszOne, const char* pszMany)
{
    return std::to_string(n) + " " + (n == 1 ? pszOne : pszMany);
}

// The ISBN of a saved book or result row in thirteen digits; empty when it names none.
std::string RowIsbn13(std::string_view row)
{
    const std::optional<std::string> isbn = ExtractIsbn(row);
    if (!isbn)
        return {};
    const IsbnReading reading = ReadIsbn(*isbn);
    // An ISBN that does not check gives "" as well, so such a row matches no book.
    return reading.verdict == IsbnReading::Verdict::Valid ? reading.isbn13 : std::string();
}

} // namespace

std::optional<std::string> RowOfIsbn(const SearchResults& results, const std::string& isbn13)
{
    if (!results.readable || results.messageRow)
        return std::nullopt;
    for (const std::string& row : results.rows)
        if (RowIsbn13(row) == isbn13)
            return row;
    return std::nullopt;
}

BookLookup LookUpIsbn(CDocumentSession& session, const ServiceSettings& settings, const std::string& isbn13,
    DownloadCancel& cancel)
{
    std::string body;
    switch (session.Fetch(SearchAddress(settings, isbn13, 1), body, cancel)) {
    case DownloadStatus::Succeeded:
        break;
    case DownloadStatus::Cancelled:
        return { BookLookup::Status::Cancelled, {} };
    case DownloadStatus::Failed:
        return { BookLookup::Status::Failed, {} };
    }
    const SearchResults results = ReadSearchResultsDocument(body);
    // An unreadable answer counts as a failure, which ends the import, and not as an unknown book,
    // which would be listed as a problem.
    if (!results.readable)
        return { BookLookup::Status::Failed, {} };
    // A keyword search may bring up other books too, so the row is picked by its ISBN. No match is
    // still an answer, and the import goes on.
    if (std::optional<std::string> row = RowOfIsbn(results, isbn13))
        return { BookLookup::Status::Found, std::move(*row) };
    return { BookLookup::Status::Unknown, {} };
}

BooklistImport ImportBooklist(const std::vector<BooklistEntry>& entries,
    const std::vector<std::string>& savedBooks, const LookUpBook& lookUp,
    const std::function<bool(std::size_t nDone, std::size_t nTotal)>& progress)
{
    BooklistImport import;
    std::set<std::string> saved;
    for (const std::string& book : savedBooks)
        if (std::string isbn = RowIsbn13(book); !isbn.empty())
            saved.insert(std::move(isbn));

    // Each ISBN once, in booklist order; a bad one is told at its every mention's first line only.
    std::vector<const BooklistEntry*> toLookUp;
    std::set<std::string> named;
    for (const BooklistEntry& entry : entries) {
        const bool bValid = entry.reading.verdict == IsbnReading::Verdict::Valid;
        // "0306406152" and "978-0-306-40615-7" share the key 9780306406157 and count as one ISBN.
        // A bad one is known by its text as written, so another spelling of it counts anew; the
        // "?" keeps such texts apart from real ISBNs.
        const std::string key = bValid ? entry.reading.isbn13 : "?" + entry.text;
        if (!named.insert(key).second) {
            ++import.nRepeats;
            continue;
        }
        ++import.nIsbns;
        if (!bValid)
            import.problems.push_back({ entry.nLine, entry.text, BooklistProblem::Kind::BadCheckDigit });
        else if (saved.count(entry.reading.isbn13) != 0)
            ++import.nAlreadySaved;
        else
            toLookUp.push_back(&entry);
    }

    import.nToLookUp = toLookUp.size();
    // The pointers refer into entries, which must stay unchanged until this loop is done.
    for (const BooklistEntry* pEntry : toLookUp) {
        if (progress && !progress(import.nLookedUp, import.nToLookUp)) {
            import.bCancelled = true;
            break;
        }
        const BookLookup found = lookUp(pEntry->reading.isbn13);
        if (found.status == BookLookup::Status::Cancelled) {
            import.bCancelled = true;
            break;
        }
        if (found.status == BookLookup::Status::Failed) {
            import.bFailed = true;
            break;
        }
        // Counts answers, Found or Unknown alike. A cancelled or failed lookup has left the loop
        // by now, so it is not counted.
        ++import.nLookedUp;
        if (found.status == BookLookup::Status::Found)
            import.rowsToAdd.push_back(found.row);
        else
            import.problems.push_back({ pEntry->nLine, pEntry->text, BooklistProblem::Kind::Unknown });
    }
    // Reports the full count at the end, 0 of 0 when there was nothing to look up. The result is
    // ignored, as no lookup is left to stop.
    if (!import.bCancelled && !import.bFailed && progress)
        progress(import.nLookedUp, import.nToLookUp);

    // The problems in booklist order: the bad ones were found before the unknown ones.
    std::stable_sort(import.problems.begin(), import.problems.end(),
        [](const BooklistProblem& a, const BooklistProblem& b) { return a.nLine < b.nLine; });
    return import;
}

std::string BooklistSummary(const BooklistImport& import)
{
    if (import.nIsbns == 0)
        return "The booklist names no ISBN: nothing was added to My List.\n";
    std::string text = import.rowsToAdd.empty()
        ? std::string("No book was added to My List.\n")
        : "Added " + Count(import.rowsToAdd.size(), "book", "books") + " to My List.\n";
    if (import.nAlreadySaved > 0)
        text += Count(import.nAlreadySaved, "book was", "books were") + " in My List already.\n";
    if (import.nRepeats > 0)
        text += Count(import.nRepeats, "ISBN was", "ISBNs were") + " listed again and looked up once.\n";
    if (import.bCancelled || import.bFailed) {
        // The loop breaks at the first of the two, so one flag at most is set. With 3 of 12 done,
        // a cancel reads "Stopped after 3 of 12 ISBNs: the rest were not looked up."
        text += import.bCancelled ? "Stopped" : "The book service could not be reached";
        text += " after " + std::to_string(import.nLookedUp) + " of "
            + Count(import.nToLookUp, "ISBN", "ISBNs") + ": the rest were not looked up.\n";
    }
    if (!import.problems.empty()) {
        text += "Not added:\n";
        for (const BooklistProblem& problem : import.problems)
            text += "Line " + std::to_string(problem.nLine) + ": " + problem.text
                + (problem.kind == BooklistProblem::Kind::BadCheckDigit ? " has a wrong check digit"
                                                                        : " is not known to the book service")
                + "\n";
    }
    return text;
}

} // namespace folioquest
