// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// What the program makes of its command line, and which folder's list the options work on.
#include "app/program/CommandLine.h"
#include "TempDir.h"
#include "TestData.h"
#include "app/program/ListFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using folioquest::CommandLine;

namespace {

using Kind = CommandLine::Kind;

// One row of the parse table. The arguments leave out the program's own name, as the empty first
// row shows, and the whole CommandLine is compared, so a right kind with a wrong file fails too.
struct ParseCase
{
    std::vector<std::string> arguments;
    // Braces left empty give a default CommandLine, which is what no arguments, or the toolkit's
    // alone, must come to.
    CommandLine expected;
};

TEST(CommandLineTest, ReadsItsOptionsAndTheToolkitsAndRefusesTheRest)
{
    // A word after -platform belongs to that option, so "offscreen" passes while "stray" on its
    // own is refused. Both spellings of a value, "--export-list a.csv" and "--import-list=b.txt",
    // must end up in the same field. "--plan-list=" is refused although "--plan-list" alone is
    // accepted: an equals sign promises a file.
    const std::vector<ParseCase> cases {
        { {}, {} },
        { { "-platform", "offscreen" }, {} },
        { { "--style=Fusion", "-reverse" }, {} },
        { { "--export-list", "a.csv" }, { Kind::ExportList, "a.csv" } },
        { { "-platform", "offscreen", "--import-list=b.txt" }, { Kind::ImportList, "b.txt" } },
        { { "--bogus" }, { Kind::Usage, {} } },
        { { "stray" }, { Kind::Usage, {} } },
        { { "-platform", "offscreen", "-x" }, { Kind::Usage, {} } },
        { { "--export-list" }, { Kind::Usage, {} } },
        { { "--export-list", "a.csv", "extra" }, { Kind::Usage, {} } },
        { { "--export-list", "a.csv", "--import-list", "b.txt" }, { Kind::Usage, {} } },
        // The plan takes a file or none.
        { { "--plan-list" }, { Kind::PlanList, {} } },
        { { "--plan-list", "plan.csv" }, { Kind::PlanList, "plan.csv" } },
        { { "--plan-list=plan.csv" }, { Kind::PlanList, "plan.csv" } },
        { { "--plan-list", "a.csv", "b.csv" }, { Kind::Usage, {} } },
        { { "--plan-list", "--refresh-list" }, { Kind::Usage, {} } },
        { { "--plan-list=" }, { Kind::Usage, {} } },
        { { "a.csv", "--plan-list" }, { Kind::Usage, {} } },
        { { "--plan-listing" }, { Kind::Usage, {} } },
    };
    for (const ParseCase& parse : cases) {
        // Joined only to label a failure, since the rows have no names.
        std::string strArguments;
        for (const std::string& argument : parse.arguments)
            strArguments += argument + " ";
        EXPECT_EQ(folioquest::ParseCommandLine(parse.arguments), parse.expected) << strArguments;
    }
}

TEST(CommandLineTest, NamesWhatItDoesNotUnderstand)
{
    // The exact message for each refused line. An unknown option is named without its value, so
    // "--frob=1" is reported as --frob, and the toolkit's arguments are passed over first, so
    // "-platform offscreen -x" blames -x.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases {
        { { "--frob" }, "unknown option --frob" },
        { { "--frob=1" }, "unknown option --frob" },
        { { "-platform", "offscreen", "-x" }, "unknown option -x" },
        { { "stray" }, "unexpected argument \"stray\"" },
        { { "--export-list" }, "--export-list needs a file" },
        { { "--open-book" }, "--open-book needs an ISBN" },
        { { "--open-book", "a;b" }, "\"a;b\" is not an ISBN" },
        { { "--export-list", "a.csv", "extra" }, "unexpected argument \"extra\"" },
        { { "--export-list", "a.csv", "--import-list", "b.txt" },
            "--export-list and --import-list cannot go together" },
        { { "--help", "--export-list", "a.csv" }, "--help goes with no other argument" },
        { { "--refresh-list", "x" }, "--refresh-list goes with no other argument" },
    };
    for (const auto& [arguments, mistake] : cases) {
        // The parser and the message are separate calls on the same arguments and have to agree:
        // whatever has a mistake to name must also parse as Usage.
        EXPECT_EQ(folioquest::ParseCommandLine(arguments).kind, Kind::Usage) << mistake;
        EXPECT_EQ(folioquest::CommandLineMistake(arguments), mistake);
    }
    // Understood arguments have no mistake; --help is one of them.
    EXPECT_EQ(folioquest::ParseCommandLine({ "--help" }), (CommandLine { Kind::Help, {} }));
    // An empty string means there is nothing to complain about.
    EXPECT_EQ(folioquest::CommandLineMistake({ "--help" }), "");
    EXPECT_EQ(folioquest::CommandLineMistake({ "--export-list", "a.csv" }), "");
}

TEST(CommandLineTest, TheUsageListsEveryOptionAndHelpEndsWell)
{
    const folioquest::CommandOutcome help = folioquest::HelpOutcome();
    EXPECT_EQ(help.nExitCode, 0);
    EXPECT_EQ(help.strErr, "");
    for (const char* option : { "--export-list", "--import-list", "--refresh-list", "--open-book", "--help" })
        EXPECT_NE(help.strOut.find(option), std::string::npos) << option;
    // Help that was asked for goes to standard output with exit code 0; a refused line puts its
    // text on standard error with exit code 2 and leaves standard output empty for whoever reads
    // it.
    const folioquest::CommandOutcome usage = folioquest::UsageOutcome("unknown option --frob");
    EXPECT_EQ(usage.nExitCode, 2);
    EXPECT_EQ(usage.strOut, "");
    // The same usage text serves both outcomes, with the mistake after it as the last line.
    EXPECT_EQ(usage.strErr, help.strOut + "\nfolioquest: unknown option --frob\n");
}

// The manual's synopsis names every option the usage does, as roff writes it.
TEST(CommandLineTest, TheManualsSynopsisNamesEveryOption)
{
    // The path climbs out of the test data to the packaged manual. If it cannot be opened the text
    // stays empty, and the heading checks below fail.
    std::ifstream in(TestDataPath("..", "../packaging/man/folioquest.1"));
    std::stringstream manual;
    manual << in.rdbuf();
    const std::string strManual = manual.str();
    const std::size_t nFrom = strManual.find(".SH SYNOPSIS");
    const std::size_t nTo = strManual.find(".SH DESCRIPTION");
    // These must stop the test: substr throws when its start is npos.
    ASSERT_NE(nFrom, std::string::npos);
    ASSERT_NE(nTo, std::string::npos);
    // Only the part between the two headings is searched, so an option mentioned just in the
    // description does not count.
    const std::string strSynopsis = strManual.substr(nFrom, nTo - nFrom);
    // Roff writes a hyphen as \-, and C++ doubles the backslash, so --help is looked for as
    // \-\-help.
    for (const char* pszOption : { "\\-\\-export\\-list", "\\-\\-import\\-list", "\\-\\-refresh\\-list",
             "\\-\\-open\\-book", "\\-\\-help" })
        EXPECT_NE(strSynopsis.find(pszOption), std::string::npos) << pszOption;
    EXPECT_EQ(strManual.find("Both options"), std::string::npos);
}

TEST(CommandLineTest, DataFolderFollowsTheLaunchersRules)
{
    EXPECT_EQ(folioquest::DataFolder("/x/data", "/home/s"), std::filesystem::path("/x/data/folioquest"));
    // A relative XDG_DATA_HOME is ignored, as by the launcher.
    EXPECT_EQ(
        folioquest::DataFolder("data", "/home/s"), std::filesystem::path("/home/s/.local/share/folioquest"));
    // A null pointer is what getenv gives for an unset variable; it falls back to the home folder
    // as a relative path does.
    EXPECT_EQ(
        folioquest::DataFolder(nullptr, "/home/s"), std::filesystem::path("/home/s/.local/share/folioquest"));
    // With neither variable usable there is no data folder, and the empty path says so.
    EXPECT_EQ(folioquest::DataFolder("", ""), std::filesystem::path());
}

TEST(CommandLineTest, TheWorkingFoldersOwnListWinsOverTheDataFolders)
{
    TempDir working;
    TempDir data;
    // Neither folder holds a list yet, and the data folder is still chosen: only a list in the
    // working folder can change that.
    EXPECT_EQ(folioquest::ListFolder(working.path(), data.path()), data.path());
    // Without a data folder the working folder is all that is left, list or no list.
    EXPECT_EQ(folioquest::ListFolder(working.path(), {}), working.path());
    // The file's presence decides, not its content, so an empty one is enough. The temporary
    // stream closes at the end of this statement, before the next lookup.
    std::ofstream(working / "MyList.arc") << "";
    EXPECT_EQ(folioquest::ListFolder(working.path(), data.path()), working.path());
}

} // namespace
