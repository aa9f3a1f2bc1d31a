// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program/CommandLine.h"

#include "app/program/ListFolder.h"
#include "app/savedlist/BooksWritten.h"
#include "app/settings/SettingsLoader.h"
#include "service/BooklistImport.h"
#include "service/FileBytes.h"
#include "service/ListExport.h"
#include "service/PriceMemory.h"
#include "service/SavedList.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <ostream>

namespace folioquest {

namespace {

struct Option
{
    std::string_view name;
    CommandLine::Kind kind;
};
constexpr std::array<Option, 3> kOptions { {
    { "--export-list", CommandLine::Kind::ExportList },
    { "--import-list", CommandLine::Kind::ImportList },
    { "--open-book", CommandLine::Kind::OpenBook },
} };

constexpr std::string_view kRefreshListOption = "--refresh-list";
constexpr std::string_view kHelpOption = "--help";
constexpr std::string_view kPlanListOption = "--plan-list";

// What a saved row's ISBN may look like: digits, an X, hyphens.
bool LooksLikeIsbn(std::string_view text)
{
    return !text.empty() && text.size() <= 32
        && text.find_first_not_of("0123456789Xx-") == std::string_view::npos;
}

// The window toolkit's own options (see QGuiApplication and QApplication), with one dash or two; those
// of the first list take a value.
constexpr std::array<std::string_view, 13> kToolkitOptionsWithValue { "platform", "platformpluginpath",
    "platformtheme", "plugin", "qwindowgeometry", "qwindowicon", "qwindowtitle", "session", "style",
    "stylesheet", "display", "geometry", "title" };
constexpr std::array<std::string_view, 6> kToolkitFlags { "reverse", "widgetcount", "nograb", "dograb",
    "sync", "qmljsdebugger" };

// How many arguments a toolkit option at arguments[i] takes up (0: it is none).
std::size_t ToolkitOptionLength(const std::vector<std::string>& arguments, std::size_t i)
{
    std::string_view argument = arguments[i];
    if (!argument.starts_with('-'))
        return 0;
    argument.remove_prefix(argument.starts_with("--") ? 2 : 1);
    const std::string_view name = argument.substr(0, argument.find('='));
    for (const std::string_view option : kToolkitOptionsWithValue)
        if (name == option)
            return name.size() == argument.size() && i + 1 < arguments.size() ? 2 : 1;
    for (const std::string_view option : kToolkitFlags)
        if (name == option)
            return 1;
    return 0;
}

// Longer files are no booklist.
constexpr std::size_t kMaxBooklistBytes = 4 * 1024 * 1024;

} // namespace

namespace {

struct ParsedCommandLine
{
    CommandLine command;
    std::string strMistake; // Usage: what was not understood
};

ParsedCommandLine Mistake(std::string strMistake)
{
    return { { CommandLine::Kind::Usage, {} }, std::move(strMistake) };
}

// The option an argument names ("--export-list=a.csv": "--export-list").
std::string OptionName(const std::string& strArgument)
{
    return strArgument.starts_with("--") ? strArgument.substr(0, strArgument.find('=')) : strArgument;
}

ParsedCommandLine ParseArguments(const std::vector<std::string>& arguments)
{
    // Neither takes a file, and nothing else goes with them.
    for (const auto& [option, kind] : { std::pair { kRefreshListOption, CommandLine::Kind::RefreshList },
             std::pair { kHelpOption, CommandLine::Kind::Help } }) {
        if (std::find(arguments.begin(), arguments.end(), option) == arguments.end())
            continue;
        if (arguments.size() == 1)
            return { { kind, {} }, {} };
        return Mistake(std::string(option) + " goes with no other argument");
    }
    // It takes a file or none, and nothing else goes with it.
    if (const auto plan = std::find_if(arguments.begin(), arguments.end(),
            [](const std::string& strArgument) { return strArgument.starts_with(kPlanListOption); });
        plan != arguments.end()) {
        const std::string_view rest = std::string_view(*plan).substr(kPlanListOption.size());
        if (arguments.size() == 1 && rest.empty())
            return { { CommandLine::Kind::PlanList, {} }, {} };
        if (arguments.size() == 1 && rest.size() > 1 && rest.front() == '=')
            return { { CommandLine::Kind::PlanList, std::string(rest.substr(1)) }, {} };
        if (arguments.size() == 2 && rest.empty() && plan == arguments.begin() && !arguments[1].empty()
            && !arguments[1].starts_with('-'))
            return { { CommandLine::Kind::PlanList, arguments[1] }, {} };
        if (rest.empty() || rest.front() == '=')
            return Mistake(std::string(kPlanListOption) + " goes with no other argument than its file");
    }
    CommandLine command;
    std::size_t nAsked = 0;
    bool bValue = true;
    std::size_t nToolkit = 0;
    std::string strFirstOption;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (const std::size_t nLength = ToolkitOptionLength(arguments, i); nLength > 0) {
            nToolkit += nLength;
            i += nLength - 1;
            continue;
        }
        const std::size_t nAskedBefore = nAsked;
        const std::string& strArgument = arguments[i];
        for (const Option& option : kOptions) {
            if (strArgument == option.name) {
                ++nAsked;
                command.kind = option.kind;
                bValue = i + 1 < arguments.size();
                if (bValue)
                    command.strPath = arguments[++i];
            } else if (strArgument.starts_with(std::string(option.name) + "=")) {
                ++nAsked;
                command.kind = option.kind;
                command.strPath = strArgument.substr(option.name.size() + 1);
            }
        }
        // Anything neither ours nor the toolkit's is not understood.
        if (nAsked == nAskedBefore) {
            if (!strArgument.starts_with('-') || strArgument == "-")
                return Mistake("unexpected argument \"" + strArgument + "\"");
            return Mistake("unknown option " + OptionName(strArgument));
        }
        if (nAsked == 1)
            strFirstOption = OptionName(strArgument);
        else
            return Mistake(strFirstOption + " and " + OptionName(strArgument) + " cannot go together");
    }
    if (nAsked == 0)
        return {};
    const std::string strValue = command.kind == CommandLine::Kind::OpenBook ? "an ISBN" : "a file";
    // One option and its file, nothing else.
    if (!bValue || command.strPath.empty())
        return Mistake(strFirstOption + " needs " + strValue);
    if (arguments.size() - nToolkit > 2)
        return Mistake("too many arguments");
    if (command.kind == CommandLine::Kind::OpenBook && !LooksLikeIsbn(command.strPath))
        return Mistake("\"" + command.strPath + "\" is not an ISBN");
    return { command, {} };
}

constexpr std::string_view kUsage
    = "Usage: folioquest --export-list FILE.csv\n"
      "       folioquest --import-list FILE\n"
      "       folioquest --refresh-list\n"
      "       folioquest --plan-list [FILE.csv]\n"
      "       folioquest --open-book ISBN\n"
      "       folioquest --help\n"
      "Without an option, the window opens. --export-list writes the saved list with the lowest prices seen\n"
      "to FILE.csv. --import-list adds the books of a booklist (the ISBNs of a text or CSV file) to the\n"
      "saved list. --refresh-list checks the price of every saved book, prints a line for each and tells\n"
      "of drops on the desktop. --plan-list checks the prices too, then prints the cheapest way to buy the\n"
      "saved books with shipping, store by store, and writes it to FILE.csv when one is named. --open-book\n"
      "opens a saved book's details (a notification's action). --help prints this text. The saved list is\n"
      "\"MyList.arc\" in the current folder when there is one, else the one the desktop menu's Folioquest\n"
      "uses (in ~/.local/share/folioquest). Each works without a window; when Folioquest runs in that\n"
      "folder, that copy does the work.\n";

} // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments)
{
    return ParseArguments(arguments).command;
}

std::string CommandLineMistake(const std::vector<std::string>& arguments)
{
    return ParseArguments(arguments).strMistake;
}

CommandOutcome UsageOutcome(const std::string& strMistake)
{
    // The usage first, as it always was; the mistake last, where the terminal's cursor is.
    return { 2, {}, std::string(kUsage) + "\nfolioquest: " + strMistake + "\n" };
}

CommandOutcome HelpOutcome()
{
    return { 0, std::string(kUsage), {} };
}

CommandOutcome ExportListOutcome(const std::string& strPath, const std::vector<std::string>& books,
    CPriceMemory* pMemory, const PriceRules& rules, const std::string& strListFile)
{
    const ListExportResult result = ExportSavedList(strPath, books, pMemory, rules);
    if (result.failure)
        return { 1, {}, "folioquest: " + *result.failure + "\n" };
    // The rows are there but the prices are not: no success to report.
    if (result.pricesMissing)
        return { 1, {}, "folioquest: " + *result.pricesMissing + "\n" };
    CommandOutcome outcome;
    // Whatever else went wrong with the memory on the way (the reason above when there was one).
    if (const std::optional<std::string> memoryFailure = pMemory ? pMemory->TakeFailure() : std::nullopt)
        outcome.strErr = "folioquest: " + *memoryFailure + "\n";
    outcome.strOut = "folioquest: wrote " + BooksWrittenTo(books.size(), strListFile, strPath) + "\n";
    return outcome;
}

CommandOutcome ImportListOutcome(const BooklistImport& import, const std::string& strSummary)
{
    return { import.bCancelled || import.bFailed ? 1 : 0, strSummary, {} };
}

std::optional<std::string> EnterListFolder(
    CommandLine& command, const char* pszXdgDataHome, const char* pszHome)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // A file named on the command line is where the student was; an ISBN to open stays as it is.
    if (command.kind == CommandLine::Kind::ExportList || command.kind == CommandLine::Kind::ImportList
        || (command.kind == CommandLine::Kind::PlanList && !command.strPath.empty()))
        command.strPath = fs::absolute(command.strPath, ec).string();
    const fs::path workingDir = fs::current_path(ec);
    const fs::path folder = ListFolder(workingDir, DataFolder(pszXdgDataHome, pszHome));
    if (command.kind == CommandLine::Kind::ExportList && !fs::exists(folder / kSavedListFile, ec))
        return "folioquest: there is no saved list to export: neither \""
            + (workingDir / kSavedListFile).string()
            + (folder != workingDir ? "\" nor \"" + (folder / kSavedListFile).string() : std::string())
            + "\" exists\n";
    // A booklist imported before the first start makes the data folder, as the launcher would.
    fs::create_directories(folder, ec);
    fs::current_path(folder, ec);
    if (ec)
        return "folioquest: cannot work in \"" + folder.string() + "\": " + ec.message() + "\n";
    return std::nullopt;
}

int RunCommand(const CommandLine& command, std::ostream& out, std::ostream& err)
{
    CommandOutcome outcome = UsageOutcome("nothing to do without a window");
    // As the window does: the list and the prices of the current folder, the settings of this user.
    const ServiceSettings settings = LoadServiceSettings();
    std::error_code ec;
    const std::string strListFile = std::filesystem::absolute(kSavedListFile, ec).string();
    if (command.kind == CommandLine::Kind::ExportList) {
        const SavedListContents list = LoadSavedList(kSavedListFile);
        // Prices are only read: an export never leaves a price memory behind where there was none.
        std::unique_ptr<CPriceMemory> pMemory;
        if (settings.rememberPrices && std::filesystem::exists(kPriceMemoryFile, ec))
            pMemory = std::make_unique<CPriceMemory>(kPriceMemoryFile, CPriceMemory::Access::ReadOnly);
        if (!std::filesystem::exists(kSavedListFile, ec))
            outcome = { 1, {},
                "folioquest: there is no saved list to export: \"" + strListFile + "\" does not exist\n" };
        else
            outcome = ExportListOutcome(
                command.strPath, list.books, pMemory.get(), settings.priceRules, strListFile);
    } else if (command.kind == CommandLine::Kind::ImportList) {
        const std::optional<std::string> text = ReadFileBytes(command.strPath);
        if (!text || text->size() > kMaxBooklistBytes) {
            outcome = { 1, {}, "folioquest: cannot read \"" + command.strPath + "\" as a booklist\n" };
        } else {
            // A list that cannot be read whole is kept aside before it is ever written, as at the window's
            // start.
            SavedListContents list = LoadSavedListKeepingDamage(kSavedListFile);
            CDocumentSession session;
            DownloadCancel cancel;
            const BooklistImport import = ImportBooklist(ReadBooklist(*text), list.books,
                [&](const std::string& isbn13) { return LookUpIsbn(session, settings, isbn13, cancel); }, {});
            const bool bAdded = AddAllToSavedList(list.books, import.rowsToAdd);
            outcome = ImportListOutcome(import, BooklistSummary(import));
            outcome.strOut += "The saved list is \"" + strListFile + "\".\n";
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
