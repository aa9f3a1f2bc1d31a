// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// `folioquest --plan-list [FILE.csv]` as a student runs it against the book server with store terms:
// prices checked first, the plan printed store by store and written as CSV, without a window and through
// the running copy; a book that could not be checked is named and the exit code says so.
#include "ChildProcess.h"
#include "FileReads.h"
#include "ServerHarness.h"
#include "WindowHarness.h"
#include "bookserver/program/StoreTermsCommand.h"
#include "service/BookRow.h"
#include "service/SavedList.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <sstream>

using namespace folioquest;

namespace {

// These tests start the real program as a child process against a local book server and compare
// its printed output, its exit code and the CSV file it writes. The fixture gives North Books its
// shipping terms and builds an environment confined to a temporary folder. Each test then writes
// MyList.arc there before starting the program, since that saved list is what gets planned. The
// list and the expected report below are shared, so a change to either book must be matched in the
// report.
const std::vector<std::string> kPlanListBooks
    = { MakeBookRow("Q&A", "Brian O'Brien", "1999", fixture::kAwkwardIsbn),
          MakeBookRow("The C Programming Language", "Kernighan", "1988", "9780131103627") };

const std::string kPlanListReport
    = "South & Sons <Books>: 1 book, subtotal $12.50, shipping $2.50 (free over $40.00)\n"
      "  9780000000002 Q&A: $12.50 (Used)\n"
      "North Books: 1 book, subtotal $60.00, shipping $4.99 (free over $100.00)\n"
      "  9780131103627 The C Programming Language: $60.00 (New)\n";

class PlanListProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::ostringstream out;
        std::ostringstream err;
        // The terms must be in the catalogue before the program asks for prices. A fatal failure
        // here keeps the test body from running.
        ASSERT_EQ(RunStoreTerms({ "--catalogue", m_server.CataloguePath().string(), "--store", "north-books",
                                    "--shipping", "4.99 USD", "--free-over", "100 USD" },
                      out, err),
            0)
            << err.str();
        // Settings and data stay inside the temporary folder, and the bus address names a socket
        // nobody creates there. The Qt platform is left out because each start chooses its own.
        m_arrEnvironment = { "FOLIOQUEST_SERVICE_URL=" + m_server.Base(),
            "FOLIOQUEST_ACCESS_CODE=" + kTestAccessCode, "XDG_CONFIG_HOME=" + m_folder.path().string(),
            "XDG_DATA_HOME=" + (m_folder / "data").string(),
            "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (m_folder / "no-bus").string() };
    }

    // Runs the program to its end and returns its exit code and output. With the xcb platform and
    // no display a window cannot open, so a run succeeds only if it needs none.
    std::pair<int, std::string> Run(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> environment = m_arrEnvironment;
        environment.insert(environment.end(), { "QT_QPA_PLATFORM=xcb", "DISPLAY=", "WAYLAND_DISPLAY=" });
        CChildProcess program(FOLIOQUEST_PROGRAM, arguments, environment, (m_folder / "stderr.txt").string());
        // Output is drained before waiting, because a child blocked on a full pipe would never
        // exit.
        std::string strOut = program.ReadRest();
        return { program.Wait(), std::move(strOut) };
    }

    WorkingFolder m_folder;
    CServerHarness m_server { {}, true };
    std::vector<std::string> m_arrEnvironment;
};

} // namespace

TEST_F(PlanListProgramTest, ChecksPricesThenPrintsAndWritesThePlan)
{
    WriteFile(m_folder / "MyList.arc", EncodeSavedList(kPlanListBooks));
    {
        const auto [nExit, strOut] = Run({ "--plan-list", "plan.csv" });
        EXPECT_EQ(nExit, 0) << strOut << ReadFile(m_folder / "stderr.txt");
        EXPECT_NE(strOut.find("Checked 2 of 2 books\n\n" + kPlanListReport), std::string::npos) << strOut;
        EXPECT_TRUE(strOut.ends_with(
            "Total: $79.99 at 2 stores\nWrote the plan to \"" + (m_folder / "plan.csv").string() + "\".\n"))
            << strOut;
    }
    const std::string strCsv = ReadFile(m_folder / "plan.csv");
    // The + 2 keeps the line ending in the comparison. If there is none, npos + 2 wraps round to 1
    // and the comparison fails.
    EXPECT_EQ(
        strCsv.substr(0, strCsv.find("\r\n") + 2), "store,ISBN,title,condition,price,shipping,link\r\n");
    // The leading line break ties the match to the start of a row; the link after the last comma
    // is left unchecked.
    EXPECT_NE(strCsv.find("\r\nSouth & Sons <Books>,9780000000002,Q&A,Used,$12.50,$2.50,"), std::string::npos)
        << strCsv;
    EXPECT_NE(strCsv.find("\r\nNorth Books,9780131103627,The C Programming Language,New,$60.00,$4.99,"),
        std::string::npos)
        << strCsv;

    // The same through the running copy, which checks and plans in its window.
    std::vector<std::string> environment = m_arrEnvironment;
    environment.push_back("QT_QPA_PLATFORM=offscreen");
    const int nInotify = inotify_init1(IN_CLOEXEC);
    // The watch is set before the program starts, or the reading of the list could be missed. This
    // event comes when a file opened only for reading is closed.
    inotify_add_watch(nInotify, m_folder.path().c_str(), IN_CLOSE_NOWRITE);
    CChildProcess first(FOLIOQUEST_PROGRAM, {}, environment, (m_folder / "first-stderr.txt").string());
    // From the moment it has read its list, it serves later starts.
    ASSERT_TRUE(WaitForRead(nInotify, "MyList.arc", 60000));
    close(nInotify);
    {
        const auto [nExit, strOut] = Run({ "--plan-list" });
        EXPECT_EQ(nExit, 0) << strOut << ReadFile(m_folder / "stderr.txt");
        EXPECT_NE(strOut.find(kPlanListReport), std::string::npos) << strOut;
        EXPECT_TRUE(strOut.ends_with("Total: $79.99 at 2 stores\n")) << strOut;
    }
}

TEST_F(PlanListProgramTest, ABookNotCheckedIsNamedAndEndsWithOne)
{
    std::vector<std::string> books = kPlanListBooks;
    books.push_back(MakeBookRow("Unknown", "Nobody", "1999", "9780000000095"));
    WriteFile(m_folder / "MyList.arc", EncodeSavedList(books));
    const auto [nExit, strOut] = Run({ "--plan-list" });
    EXPECT_EQ(nExit, 1) << strOut;
    // The left-out book follows the stores' lines directly and adds nothing to the total.
    EXPECT_NE(strOut.find(kPlanListReport
                  + "Not in the plan: 9780000000095 Unknown: never opened, so its price is not known\n"),
        std::string::npos)
        << strOut;
    EXPECT_TRUE(strOut.ends_with("Total: $79.99 at 2 stores\n")) << strOut;
    // Two file names are refused with 2, distinct from the 1 for an unchecked book.
    EXPECT_EQ(Run({ "--plan-list", "a.csv", "b.csv" }).first, 2);
}
