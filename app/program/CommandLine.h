// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's command-line options: `--export-list FILE.csv` writes the saved list with its remembered
// prices, `--import-list FILE` adds the books of a booklist to it, `--refresh-list` checks the price of every
// saved book, `--plan-list [FILE.csv]` then prints the cheapest way to buy them with shipping, `--help`
// prints the usage. Each works without a window; when a copy of the program runs in the folder, that copy
// does it (see CSingleInstance), so nothing writes the list behind its back.
#include "service/PriceRules.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace folioquest {

class CPriceMemory;
struct BooklistImport;

struct CommandLine
{
    enum class Kind {
        Window, // no option of ours: the window runs (with whatever options the window toolkit takes)
        ExportList,
        ImportList,
        RefreshList, // checks the price of every saved book (no file)
        PlanList, // checks the prices, then prints the purchase plan (and writes it to strPath, if named)
        OpenBook, // a notification's action: opens a saved book's details (strPath holds its ISBN)
        Usage, // an option of ours, not understood
        Help, // the usage asked for
    };
    Kind kind = Kind::Window;
    std::string strPath;

    bool operator==(const CommandLine&) const = default;
};

// Reads the arguments after the program name.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// What is wrong with arguments that ParseCommandLine reads as Usage ("unknown option --frob"); empty for
// any others.
std::string CommandLineMistake(const std::vector<std::string>& arguments);

// What a finished task prints and ends with.
struct CommandOutcome
{
    int nExitCode = 0;
    std::string strOut;
    std::string strErr;
};

// The usage and the mistake on standard error, exit 2.
CommandOutcome UsageOutcome(const std::string& strMistake);
// The usage asked for: on standard output, exit 0.
CommandOutcome HelpOutcome();

// Writes books and what pMemory remembers of them (as the rules count) to strPath: 0 written, 1 not written
// or written without the remembered prices. strListFile names the list the books are from.
CommandOutcome ExportListOutcome(const std::string& strPath, const std::vector<std::string>& books,
    CPriceMemory* pMemory, const PriceRules& rules, const std::string& strListFile = {});

// A booklist's import as the command line tells it: the summary, and 1 when not every ISBN could be looked
// up.
CommandOutcome ImportListOutcome(const BooklistImport& import, const std::string& strSummary);

// Goes to the folder whose saved list an option works on (the working directory when it holds
// "MyList.arc", else the data folder the desktop menu starts the program in, made when missing), with the
// option's file made absolute first. Nothing, or why there is no list to work on.
std::optional<std::string> EnterListFolder(
    CommandLine& command, const char* pszXdgDataHome, const char* pszHome);

// Runs an export or import in this process (no copy of the program runs in this folder), with the list and
// the prices of the current folder and this user's settings; its exit code: 0 done, 1 not done, 2 not
// understood.
int RunCommand(const CommandLine& command, std::ostream& out, std::ostream& err);

} // namespace folioquest
