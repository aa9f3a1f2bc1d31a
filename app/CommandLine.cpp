// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

#include "SettingsLoader.h"
#include "service/BooklistImport.h"
#include "service/FileBytes.h"
#include "service/ListExport.h"
#include "service/PriceMemory.h"
#include "service/SavedList.h"

#include <algorithm>
#include <array>
#include <memory>
#include <ostream>

namespace folioquest {

namespace {

struct Option
{
    std::string_view name;
    CommandLine::Kind kind;
};
// Options that take a value, given as the next argument or after "=".
constexpr std::array<Option, 3> kOptions { {
    { "--export-list", CommandLine::Kind::ExportList },
    { "--import-list", CommandLine::Kind::ImportList },
    { "--open-book", CommandLine::Kind::OpenBook },
} };

constexpr std::string_view kRefreshListOption = "--refresh-list";

// What a saved row's ISBN may look like: digits, an X, hyphens.
bool LooksLikeIsbn(std::string_view text)
{
    // Tests the shape only, not the check digit: "978-0-306-40615-7" passes with its 17
    // characters, an empty text or "12 34" does not.
    return !text.empty() && text.size() <= 32
        && text.find_first_not_of("0123456789Xx-") == std::string_view::npos;
}

// Longer files are no booklist.
constexpr std::size_t kMaxBooklistBytes = 4 * 1024 * 1024;

} // namespace

// Gives a default command when no option is named, Usage when the arguments do not fit, and
// otherwise the option's kind with its value in strPath.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments)
{
    // It takes no file, and nothing else goes with it.
    if (std::find(arguments.begin(), arguments.end(), kRefreshListOption) != arguments.end())
        return arguments.size() == 1 ? CommandLine { CommandLine::Kind::RefreshList, {} }
                                     : CommandLine { CommandLine::Kind::Usage, {} };
    CommandLine command;
    std::size_t nAsked = 0;
    // Turns false when an option comes last with no value after it; the "=" form shows a missing
    // value as an empty strPath instead.
    bool bValue = true;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        for (const Option& option : kOptions) {
            const std::string& strArgument = arguments[i];
            if (strArgument == option.name) {
                ++nAsked;
                command.kind = option.kind;
                // With a single argument, 0 + 1 < 1 is false, so ++i below does not index past the
                // end.
                bValue = i + 1 < arguments.size();
                if (bValue)
                    command.strPath = arguments[++i];
            } else if (strArgument.starts_with(std::string(option.name) + "=")) {
                ++nAsked;
                command.kind = option.kind;
                // In "--export-list=a.csv" the name has 13 characters, so the value starts at 14.
                // "--export-list=" gives an empty value, which is turned down below.
                command.strPath = strArgument.substr(option.name.size() + 1);
            }
        }
    }
    if (nAsked == 0)
        return {};
    // One option and its file, nothing else.
    if (nAsked > 1 || !bValue || command.strPath.empty() || arguments.size() > 2)
        return { CommandLine::Kind::Usage, {} };
    // For OpenBook strPath holds an ISBN, not a path, hence this further test.
    if (command.kind == CommandLine::Kind::OpenBook && !LooksLikeIsbn(command.strPath))
        return { CommandLine::Kind::Usage, {} };
    return command;
}

CommandOutcome UsageOutcome()
{
    // Exit code 2 means not understood; commands that were understood but failed give 1.
    return { 2, {},
        "Usage: folioquest --export-list FILE.csv\n"
        "       folioquest --import-list FILE\n"
        "       folioquest --refresh-list\n"
        "--export-list writes the saved list (\"MyList.arc\" in the current folder) with the lowest prices "
        "seen\n"
        "to FILE.csv. --import-list adds the books of a booklist (the ISBNs of a text or CSV file) to the "
        "saved\n"
        "list. --refresh-list checks the price of every saved book, prints a line for each and tells of "
        "drops\n"
        "on the desktop. Each works without a window; when Folioquest runs in this folder, that copy does "
        "the\n"
        "work.\n" };
}

// pMemory is null when prices are not remembered, so it is tested before TakeFailure is called.
CommandOutcome ExportListOutcome(const std::string& strPath, const std::vector<std::string>& books,
    CPriceMemory* pMemory, const PriceRules& rules)
{
    const ListExportResult result = ExportSavedList(strPath, books, pMemory, rules);
    if (result.failure)
        return { 1, {}, "folioquest: " + *result.failure + "\n" };
    // The rows are there but the prices are not: no success to report.
    if (result.pricesMissing)
        return { 1, {}, "folioquest: " + *result.pricesMissing + "\n" };
    // A memory failure found from here on only adds a line to strErr; the export is still reported
    // as written.
    CommandOutcome outcome;
    // Whatever else went wrong with the memory on the way (the reason above when there was one).
    if (const std::optional<std::string> memoryFailure = pMemory ? pMemory->TakeFailure() : std::nullopt)
        outcome.strErr = "folioquest: " + *memoryFailure + "\n";
    outcome.strOut = "folioquest: wrote " + std::to_string(books.size())
        + (books.size() == 1 ? " book" : " books") + " to " + strPath + "\n";
    return outcome;
}

// A cancelled or failed import still prints its summary as normal output; exit code 1 marks it.
CommandOutcome ImportListOutcome(const BooklistImport& import, const std::string& strSummary)
{
    return { import.bCancelled || import.bFailed ? 1 : 0, strSummary, {} };
}

int RunCommand(const CommandLine& command, std::ostream& out, std::ostream& err)
{
    // The starting value: a kind that neither branch below handles ends with the usage text and
    // exit code 2.
    CommandOutcome outcome = UsageOutcome();
    // As the window does: the list and the prices of the current folder, the settings of this user.
    const ServiceSettings settings = LoadServiceSettings();
    if (command.kind == CommandLine::Kind::ExportList) {
        const SavedListContents list = LoadSavedList(kSavedListFile);
        std::unique_ptr<CPriceMemory> pMemory;
        if (settings.rememberPrices)
            pMemory = std::make_unique<CPriceMemory>(kPriceMemoryFile);
        outcome = ExportListOutcome(command.strPath, list.books, pMemory.get(), settings.priceRules);
    } else if (command.kind == CommandLine::Kind::ImportList) {
        const std::optional<std::string> text = ReadFileBytes(command.strPath);
        // An unreadable file and one over 4 MiB (4,194,304 bytes) get the same message, before the
        // saved list is touched.
        if (!text || text->size() > kMaxBooklistBytes) {
            outcome = { 1, {}, "folioquest: cannot read \"" + command.strPath + "\" as a booklist\n" };
        } else {
            // A list that cannot be read whole is kept aside before it is ever written, as at the window's
            // start.
            SavedListContents list = LoadSavedListKeepingDamage(kSavedListFile);
            // One session serves all lookups; the callback below holds references to it and to
            // cancel.
            CDocumentSession session;
            DownloadCancel cancel;
            const BooklistImport import = ImportBooklist(ReadBooklist(*text), list.books,
                [&](const std::string& isbn13) { return LookUpIsbn(session, settings, isbn13, cancel); }, {});
            bool bAdded = false;
            // AddToSavedList must stay left of ||: with bAdded first, the rows after the first one
            // added would be skipped. The rows are added even when the import was cancelled or
            // failed.
            for (const std::string& row : import.rowsToAdd)
                bAdded = AddToSavedList(list.books, row) || bAdded;
            outcome = ImportListOutcome(import, BooklistSummary(import));
            // With nothing added the file stays as it is. A failed save replaces the whole
            // outcome, so no summary is printed for books that were not kept.
            if (bAdded) {
                if (const std::optional<std::string> failure = SaveSavedList(list.books, kSavedListFile))
                    outcome = { 1, {}, "folioquest: the books were not added: " + *failure + "\n" };
            }
        }
    }
    out << outcome.strOut;
    err << outcome.strErr;
    return outcome.nExitCode;
}

} // namespace folioquest
