// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// What the program makes of its command line, and which folder's list the options work on.
#include "app/program/CommandLine.h"
#include "TempDir.h"
#include "app/program/ListFolder.h"

#include <fstream>
#include <gtest/gtest.h>

using folioquest::CommandLine;

namespace {

using Kind = CommandLine::Kind;

struct ParseCase
{
    std::vector<std::string> arguments;
    CommandLine expected;
};

TEST(CommandLineTest, ReadsItsOptionsAndTheToolkitsAndRefusesTheRest)
{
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
        std::string strArguments;
        for (const std::string& argument : parse.arguments)
            strArguments += argument + " ";
        EXPECT_EQ(folioquest::ParseCommandLine(parse.arguments), parse.expected) << strArguments;
    }
}

TEST(CommandLineTest, DataFolderFollowsTheLaunchersRules)
{
    EXPECT_EQ(folioquest::DataFolder("/x/data", "/home/s"), std::filesystem::path("/x/data/folioquest"));
    // A relative XDG_DATA_HOME is ignored, as by the launcher.
    EXPECT_EQ(
        folioquest::DataFolder("data", "/home/s"), std::filesystem::path("/home/s/.local/share/folioquest"));
    EXPECT_EQ(
        folioquest::DataFolder(nullptr, "/home/s"), std::filesystem::path("/home/s/.local/share/folioquest"));
    EXPECT_EQ(folioquest::DataFolder("", ""), std::filesystem::path());
}

TEST(CommandLineTest, TheWorkingFoldersOwnListWinsOverTheDataFolders)
{
    TempDir working;
    TempDir data;
    EXPECT_EQ(folioquest::ListFolder(working.path(), data.path()), data.path());
    EXPECT_EQ(folioquest::ListFolder(working.path(), {}), working.path());
    std::ofstream(working / "MyList.arc") << "";
    EXPECT_EQ(folioquest::ListFolder(working.path(), data.path()), working.path());
}

} // namespace
