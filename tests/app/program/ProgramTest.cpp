// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// The real folioquest program, started on the offscreen platform: it comes up, and a stop signal ends it
// cleanly with its saved list written; one copy runs per folder, and later starts hand their work to it.
#include "ChildProcess.h"
#include "FileReads.h"
#include "ScriptedServer.h"
#include "ServerHarness.h"
#include "TestData.h"
#include "WindowHarness.h"

#include "service/BookRow.h"
#include "service/PriceMemory.h"
#include "service/SavedList.h"

#include <sched.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <dirent.h>

#include <fstream>
#include <map>
#include <random>

namespace {

// A copy of the program with a window (on the offscreen platform), in the folder, until it has read its
// list: from then on it serves later starts.
struct RunningCopy
{
    RunningCopy(const WorkingFolder& folder, const std::vector<std::string>& environment)
        : nInotify(inotify_init1(IN_CLOEXEC))
    {
        inotify_add_watch(nInotify, folder.path().c_str(), IN_CLOSE_NOWRITE);
        std::vector<std::string> all = environment;
        all.push_back("QT_QPA_PLATFORM=offscreen");
        program = std::make_unique<CChildProcess>(
            FOLIOQUEST_PROGRAM, std::vector<std::string> {}, all, (folder / "first-stderr.txt").string());
        bStarted = WaitForRead(nInotify, "MyList.arc", 60000);
        close(nInotify);
    }

    int nInotify;
    std::unique_ptr<CChildProcess> program;
    bool bStarted = false;
};

std::vector<std::string> Environment(
    const WorkingFolder& folder, const std::string& service = "http://127.0.0.1:9")
{
    return { "FOLIOQUEST_SERVICE_URL=" + service, "FOLIOQUEST_ACCESS_CODE=" + kTestAccessCode,
        "XDG_CONFIG_HOME=" + folder.path().string(), "XDG_DATA_HOME=" + (folder / "data").string() };
}

// No screen at all: a start that hands its work over needs none.
std::vector<std::string> Headless(std::vector<std::string> environment)
{
    environment.insert(environment.end(), { "QT_QPA_PLATFORM=xcb", "DISPLAY=", "WAYLAND_DISPLAY=" });
    return environment;
}

const std::vector<std::string> kTwoBooks
    = { folioquest::MakeBookRow("Topology", "James R. Munkres", "2000", "9780131816299"),
          folioquest::MakeBookRow("Calculus", "James Stewart", "2015", "9781285741550") };

TEST(ProgramTest, ASecondStartRaisesTheFirstAndLeavesTheListAlone)
{
    WorkingFolder folder;
    WriteFile(folder / "MyList.arc", folioquest::EncodeSavedList(kTwoBooks));
    RunningCopy first(folder, Environment(folder));
    ASSERT_TRUE(first.bStarted);

    // Started the way a second click on the menu entry does; it needs no screen of its own to hand over.
    CChildProcess second(
        FOLIOQUEST_PROGRAM, {}, Headless(Environment(folder)), (folder / "stderr.txt").string());
    EXPECT_EQ(second.ReadRest(), "");
    EXPECT_EQ(second.Wait(), 0) << ReadFile(folder / "stderr.txt");
    EXPECT_TRUE(first.program->Running());
    EXPECT_EQ(ReadFile(folder / "MyList.arc"), folioquest::EncodeSavedList(kTwoBooks));

    first.program->Signal(SIGTERM);
    EXPECT_EQ(first.program->Wait(), 0);
    EXPECT_EQ(ReadFile(folder / "MyList.arc"), folioquest::EncodeSavedList(kTwoBooks));
}

TEST(ProgramTest, AStartAfterTheFirstWasKilledRunsItself)
{
    WorkingFolder folder;
    WriteFile(folder / "MyList.arc", folioquest::EncodeSavedList(kTwoBooks));
    {
        RunningCopy first(folder, Environment(folder));
        ASSERT_TRUE(first.bStarted);
        first.program->Signal(SIGKILL);
        first.program->Wait();
    }
    ASSERT_TRUE(std::filesystem::exists(folder / "folioquest.lock")) << "the killed copy left its lock";
    RunningCopy next(folder, Environment(folder));
    ASSERT_TRUE(next.bStarted) << ReadFile(folder / "first-stderr.txt");
    EXPECT_TRUE(next.program->Running());
    next.program->Signal(SIGTERM);
    EXPECT_EQ(next.program->Wait(), 0);
    EXPECT_EQ(ReadFile(folder / "MyList.arc"), folioquest::EncodeSavedList(kTwoBooks));
}

TEST(ProgramTest, ImportListWithoutARunningCopyAddsTheBooksWithoutAWindow)
{
    WorkingFolder folder;
    CServerHarness server;
    const std::string strBooklist = TestDataPath("service", "booklist.txt");
    {
        CChildProcess program(FOLIOQUEST_PROGRAM, { "--import-list", strBooklist },
            Headless(Environment(folder, server.Base())), (folder / "stderr.txt").string());
        const std::string strOut = program.ReadRest();
        EXPECT_EQ(program.Wait(), 0) << ReadFile(folder / "stderr.txt");
        EXPECT_EQ(strOut.rfind("Added 4 books to My List.\n", 0), 0u) << strOut;
        EXPECT_TRUE(strOut.ends_with(
            "The saved list is \"" + (folder / "data" / "folioquest" / "MyList.arc").string() + "\".\n"))
            << strOut;
        EXPECT_NE(strOut.find("Line 9: 9780000000095 is not known to the book service\n"), std::string::npos)
            << strOut;
    }
    // No list in the folder: the books go to the list of the menu's window, in the data folder.
    const std::filesystem::path dataList = folder / "data" / "folioquest" / "MyList.arc";
    EXPECT_FALSE(std::filesystem::exists(folder / "MyList.arc"));
    const std::vector<std::string> arrBooks = folioquest::DecodeSavedList(ReadFile(dataList)).books;
    ASSERT_EQ(arrBooks.size(), 4u);
    EXPECT_EQ(folioquest::ExtractIsbn(arrBooks[0]), "9780131816299");

    // The service cannot be reached: said, a failing exit, and the list as it was.
    {
        CChildProcess program(FOLIOQUEST_PROGRAM, { "--import-list=" + strBooklist },
            Headless(Environment(folder)), (folder / "stderr.txt").string());
        EXPECT_NE(
            program.ReadRest().find("The book service could not be reached after 0 of"), std::string::npos);
        EXPECT_EQ(program.Wait(), 1);
    }
    EXPECT_EQ(folioquest::DecodeSavedList(ReadFile(dataList)).books, arrBooks);
}

// The running copy takes the booklist (so nothing writes the list behind its back) and has written the
// books when the start that asked ends: a kill -9 right after loses none of them.
TEST(ProgramTest, ImportListIsHandedToTheRunningCopyAndSurvivesAKill)
{
    WorkingFolder folder;
    CServerHarness server;
    WriteFile(folder / "MyList.arc", folioquest::EncodeSavedList({ kTwoBooks[0] }));
    RunningCopy first(folder, Environment(folder, server.Base()));
    ASSERT_TRUE(first.bStarted);
    {
        CChildProcess program(FOLIOQUEST_PROGRAM,
            { "--import-list", TestDataPath("service", "booklist.txt") },
            Headless(Environment(folder, server.Base())), (folder / "stderr.txt").string());
        const std::string strOut = program.ReadRest();
        EXPECT_EQ(program.Wait(), 0) << ReadFile(folder / "stderr.txt");
        EXPECT_EQ(strOut.rfind("Added 3 books to My List.\n1 book was in My List already.\n", 0), 0u)
            << strOut;
        // Which list changed: the running copy's.
        EXPECT_TRUE(strOut.ends_with("The saved list is \"" + (folder / "MyList.arc").string() + "\".\n"))
            << strOut;
    }
    // The export asked of the running copy writes what it holds.
    {
        CChildProcess program(FOLIOQUEST_PROGRAM, { "--export-list", "term.csv" },
            Headless(Environment(folder, server.Base())), (folder / "stderr.txt").string());
        EXPECT_EQ(program.ReadRest(),
            "folioquest: wrote 4 books of " + (folder / "MyList.arc").string() + " to "
                + (folder / "term.csv").string() + "\n");
        EXPECT_EQ(program.Wait(), 0);
    }
    EXPECT_NE(ReadFile(folder / "term.csv").find(",9780131103627,"), std::string::npos);
    first.program->Signal(SIGKILL);
    first.program->Wait();
    const std::vector<std::string> arrBooks
        = folioquest::DecodeSavedList(ReadFile(folder / "MyList.arc")).books;
    ASSERT_EQ(arrBooks.size(), 4u);
    EXPECT_EQ(arrBooks[0], kTwoBooks[0]);
    EXPECT_EQ(folioquest::ExtractIsbn(arrBooks[3]), "9780465026562");
}

// Every saved book checked, without a window or by the copy that runs: a line per book, a summary, a look
// recorded per book found, and a failing exit while a book could not be checked.
TEST(ProgramTest, RefreshListChecksEveryBookWithAndWithoutARunningCopy)
{
    WorkingFolder folder;
    CServerHarness server;
    const std::vector<std::string> arrBooks = { kTwoBooks[0],
        folioquest::MakeBookRow("The C Programming Language", "Kernighan", "1988", "9780131103627"),
        folioquest::MakeBookRow("Unknown", "Nobody", "1999", "9780000000095") };
    WriteFile(folder / "MyList.arc", folioquest::EncodeSavedList(arrBooks));
    std::vector<std::string> arrEnvironment = Environment(folder, server.Base());
    // No session bus: nothing is told, and nothing waits for it.
    arrEnvironment.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + (folder / "no-bus").string());
    const auto looks = [&] {
        folioquest::CPriceMemory memory((folder / "prices.sqlite").string());
        int nLooked = 0;
        for (const auto& history : memory.Histories(folioquest::ExtractIsbns(arrBooks)))
            nLooked += history ? 1 : 0;
        return nLooked;
    };
    const auto refresh = [&](const std::vector<std::string>& arrArguments) {
        CChildProcess program(
            FOLIOQUEST_PROGRAM, arrArguments, Headless(arrEnvironment), (folder / "stderr.txt").string());
        std::string strOut = program.ReadRest();
        return std::make_pair(program.Wait(), std::move(strOut));
    };
    {
        const auto [nExit, strOut] = refresh({ "--refresh-list" });
        EXPECT_EQ(nExit, 1) << strOut << ReadFile(folder / "stderr.txt");
        EXPECT_EQ(strOut.rfind("9780131816299 Topology: $", 0), 0u) << strOut;
        EXPECT_NE(strOut.find("\n9780000000095 Unknown: not checked: "), std::string::npos) << strOut;
        EXPECT_TRUE(strOut.ends_with("\nChecked 2 of 3 books; 1 could not be checked\n")) << strOut;
    }
    EXPECT_EQ(looks(), 2);

    RunningCopy first(folder, arrEnvironment);
    ASSERT_TRUE(first.bStarted);
    {
        const auto [nExit, strOut] = refresh({ "--refresh-list" });
        EXPECT_EQ(nExit, 1) << strOut;
        EXPECT_TRUE(strOut.ends_with("\nChecked 2 of 3 books; 1 could not be checked\n")) << strOut;
    }
    {
        folioquest::CPriceMemory memory((folder / "prices.sqlite").string());
        const auto history = memory.History("9780131816299");
        ASSERT_TRUE(history);
        EXPECT_TRUE(history->previous) << "the running copy recorded a second look";
    }
    // A notification's action opens its book in the running copy.
    {
        const auto [nExit, strOut] = refresh({ "--open-book", "9780131816299" });
        EXPECT_EQ(nExit, 0) << strOut << ReadFile(folder / "stderr.txt");
    }
    EXPECT_EQ(refresh({ "--refresh-list", "now" }).first, 2);
    EXPECT_EQ(folioquest::DecodeSavedList(ReadFile(folder / "MyList.arc")).books, arrBooks)
        << "the list is only read";
}

TEST(ProgramTest, StopSignalEndsTheProgramWithTheListWritten)
{
    WorkingFolder folder;
    // A list in the wide form: once saved again it is in the narrow form.
    const std::string strWide = ReadFile(TestDataPath("service", "wide-string.arc"));
    WriteFile(folder / "MyList.arc", strWide);
    const int nInotify = inotify_init1(IN_CLOEXEC);
    ASSERT_GE(nInotify, 0);
    ASSERT_GE(inotify_add_watch(nInotify, folder.path().c_str(), IN_CLOSE_NOWRITE), 0);

    CChildProcess program(FOLIOQUEST_PROGRAM, {},
        { "QT_QPA_PLATFORM=offscreen", "FOLIOQUEST_SERVICE_URL=http://127.0.0.1:9",
            "XDG_CONFIG_HOME=" + folder.path().string() },
        (folder / "stderr.txt").string());
    const bool bRead = WaitForRead(nInotify, "MyList.arc", 60000);
    close(nInotify);
    ASSERT_TRUE(bRead);
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(), 0);
    EXPECT_EQ(ReadFile(folder / "MyList.arc"),
        folioquest::EncodeSavedList(folioquest::DecodeSavedList(strWide).books));
}

TEST(ProgramTest, ExportListWritesTheCsvWithoutAWindow)
{
    WorkingFolder folder;
    const std::vector<std::string> arrBooks
        = { folioquest::MakeBookRow("Topology", "James R. Munkres", "2000", "9780131816299"),
              folioquest::MakeBookRow("Never, \"Opened\"", "A. Author", "2001", "9780000000033") };
    WriteFile(folder / "MyList.arc", folioquest::EncodeSavedList(arrBooks));
    {
        folioquest::CPriceMemory memory((folder / "prices.sqlite").string());
        ASSERT_TRUE(memory.Record("9780131816299",
            { folioquest::BookOffer { "New", "North Books", "$90.00", "https://n.example/t" } }, 1797206400));
    }
    // No screen at all: the export needs none.
    const std::vector<std::string> arrEnvironment = { "QT_QPA_PLATFORM=xcb",
        "DISPLAY=", "WAYLAND_DISPLAY=", "XDG_CONFIG_HOME=" + folder.path().string(),
        "XDG_DATA_HOME=" + (folder / "data").string() };

    {
        CChildProcess program(FOLIOQUEST_PROGRAM, { "--export-list", "list.csv" }, arrEnvironment,
            (folder / "stderr.txt").string());
        EXPECT_EQ(program.ReadRest(),
            "folioquest: wrote 2 books of " + (folder / "MyList.arc").string() + " to "
                + (folder / "list.csv").string() + "\n");
        EXPECT_EQ(program.Wait(), 0) << ReadFile(folder / "stderr.txt");
    }
    const std::string strCsv = ReadFile(folder / "list.csv");
    EXPECT_EQ(strCsv.substr(0, strCsv.find("\r\n") + 2),
        "title,author,published,ISBN,lowest price,store,condition,seen,link,previous lowest\r\n");
    EXPECT_NE(strCsv.find("Topology,James R. Munkres,2000,9780131816299,$90.00,North Books,New,2026-12-"),
        std::string::npos)
        << strCsv;
    EXPECT_NE(
        strCsv.find("\"Never, \"\"Opened\"\"\",A. Author,2001,9780000000033,,,,,,\r\n"), std::string::npos)
        << strCsv;
    EXPECT_EQ(ReadFile(folder / "MyList.arc"), folioquest::EncodeSavedList(arrBooks))
        << "the list is only read";

    // A target that cannot be written: a message, a failing exit, no file.
    {
        CChildProcess program(FOLIOQUEST_PROGRAM, { "--export-list", "no/such/folder/list.csv" },
            arrEnvironment, (folder / "stderr.txt").string());
        EXPECT_EQ(program.Wait(), 1);
    }
    EXPECT_NE(ReadFile(folder / "stderr.txt")
                  .find("Cannot write \"" + (folder / "no/such/folder/list.csv").string() + "\""),
        std::string::npos)
        << ReadFile(folder / "stderr.txt");
    {
        CChildProcess program(
            FOLIOQUEST_PROGRAM, { "--export-list" }, arrEnvironment, (folder / "stderr.txt").string());
        EXPECT_EQ(program.Wait(), 2);
    }
    EXPECT_NE(
        ReadFile(folder / "stderr.txt").find("Usage: folioquest --export-list FILE.csv"), std::string::npos);
}

// Remembered prices that cannot be read: the list is written whole, but the program says why the prices
// are missing and does not end as a success.
TEST(ProgramTest, ExportListWithUnreadablePricesSaysSoAndFails)
{
    WorkingFolder folder;
    const std::vector<std::string> arrBooks
        = { folioquest::MakeBookRow("Topology", "James R. Munkres", "2000", "9780131816299") };
    WriteFile(folder / "MyList.arc", folioquest::EncodeSavedList(arrBooks));
    std::filesystem::create_directory(folder / "prices.sqlite");
    const std::vector<std::string> arrEnvironment = { "QT_QPA_PLATFORM=xcb",
        "DISPLAY=", "WAYLAND_DISPLAY=", "XDG_CONFIG_HOME=" + folder.path().string() };
    {
        CChildProcess program(FOLIOQUEST_PROGRAM, { "--export-list", "list.csv" }, arrEnvironment,
            (folder / "stderr.txt").string());
        EXPECT_EQ(program.ReadRest(), "");
        EXPECT_EQ(program.Wait(), 1);
    }
    const std::string strErr = ReadFile(folder / "stderr.txt");
    EXPECT_NE(strErr.find("list.csv\" was written without the prices: the price memory "
                          "\"prices.sqlite\" cannot be used: "),
        std::string::npos)
        << strErr;
    EXPECT_NE(ReadFile(folder / "list.csv").find("Topology,James R. Munkres,2000,9780131816299,,,,,,\r\n"),
        std::string::npos);
}

// From a folder without a list (the home folder, say) the options work on the list of the menu's window,
// say which it is, and only read the remembered prices; with no list anywhere the export fails.
TEST(ProgramTest, ExportListFromAnotherFolderReadsTheMenusList)
{
    WorkingFolder folder;
    const std::filesystem::path data = folder / "data" / "folioquest";
    std::filesystem::create_directories(data);
    WriteFile(data / "MyList.arc", folioquest::EncodeSavedList(kTwoBooks));
    const std::vector<std::string> arrEnvironment = Headless(Environment(folder));
    {
        CChildProcess program(FOLIOQUEST_PROGRAM, { "--export-list", "term.csv" }, arrEnvironment,
            (folder / "stderr.txt").string());
        EXPECT_EQ(program.ReadRest(),
            "folioquest: wrote 2 books of " + (data / "MyList.arc").string() + " to "
                + (folder / "term.csv").string() + "\n");
        EXPECT_EQ(program.Wait(), 0) << ReadFile(folder / "stderr.txt");
    }
    EXPECT_NE(ReadFile(folder / "term.csv").find(",9781285741550,"), std::string::npos);
    // Reading made no price memory, here or there.
    EXPECT_FALSE(std::filesystem::exists(folder / "prices.sqlite"));
    EXPECT_FALSE(std::filesystem::exists(data / "prices.sqlite"));

    // A list in the folder itself wins.
    WriteFile(folder / "MyList.arc", folioquest::EncodeSavedList({ kTwoBooks[0] }));
    {
        CChildProcess program(FOLIOQUEST_PROGRAM, { "--export-list", "own.csv" }, arrEnvironment,
            (folder / "stderr.txt").string());
        EXPECT_EQ(program.ReadRest(),
            "folioquest: wrote 1 book of " + (folder / "MyList.arc").string() + " to "
                + (folder / "own.csv").string() + "\n");
        EXPECT_EQ(program.Wait(), 0);
    }

    // No list anywhere: said, a failing exit, nothing written.
    WorkingFolder empty;
    {
        CChildProcess program(FOLIOQUEST_PROGRAM, { "--export-list", "none.csv" },
            Headless(Environment(empty)), (folder / "stderr.txt").string());
        EXPECT_EQ(program.ReadRest(), "");
        EXPECT_EQ(program.Wait(), 1);
    }
    EXPECT_NE(ReadFile(folder / "stderr.txt").find("there is no saved list to export"), std::string::npos)
        << ReadFile(folder / "stderr.txt");
    EXPECT_TRUE(std::filesystem::is_empty(empty.path()));
}

// What a folder holds, by name: each entry's kind, a link's target, a file's size and a hash of its bytes.
std::map<std::string, std::string> Contents(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> contents;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_symlink())
            contents[name] = "link to " + std::filesystem::read_symlink(entry.path()).string();
        else if (entry.is_regular_file()) {
            const std::string strBytes = ReadFile(entry.path());
            contents[name] = std::to_string(strBytes.size()) + " bytes, hash "
                + std::to_string(std::hash<std::string> {}(strBytes));
        } else
            contents[name] = "kind " + std::to_string(int(entry.status().type()));
    }
    return contents;
}

// The export writes only a new file or over a regular one. The saved list, the price memory, their parts
// and the folder's lock are refused however they are reached (another spelling, a folder's alias, a
// symbolic or a hard link), and so is anything but a file; a symbolic link leads to the file it names and
// stays a link.
TEST(ProgramTest, ExportListWritesOnlyOverAFileOfItsOwn)
{
    WorkingFolder folder;
    TempDir elsewhere;
    WriteFile(folder / "MyList.arc", folioquest::EncodeSavedList(kTwoBooks));
    {
        folioquest::CPriceMemory memory((folder / "prices.sqlite").string());
        ASSERT_TRUE(memory.Record("9780131816299",
            { folioquest::BookOffer { "New", "North Books", "$90.00", "https://n.example/t" } }, 1797206400));
    }
    namespace fs = std::filesystem;
    fs::create_directory(folder / "sub");
    fs::create_directory(folder / "folder.csv");
    fs::create_directory_symlink(folder.path(), elsewhere / "alias");
    fs::create_symlink(folder / "MyList.arc", elsewhere / "list-link.csv");
    fs::create_symlink("../prices.sqlite", folder / "sub" / "memory-link.csv");
    fs::create_hard_link(folder / "prices.sqlite", elsewhere / "hard.csv");
    ASSERT_EQ(mkfifo((folder / "pipe.csv").c_str(), 0600), 0);
    // A device of the test's own (the one /dev/null is), where this process may make one.
    const bool bDevice = mknod((folder / "device.csv").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    const std::string strAbsolute = folder.path().string();
    struct Case
    {
        std::string target;
        std::string why;
    };
    std::vector<Case> cases = {
        { "MyList.arc", "it is the saved list (\"MyList.arc\")" },
        { "sub/../MyList.arc", "it is the saved list" },
        { strAbsolute + "//./MyList.arc", "it is the saved list" },
        { (elsewhere / "alias" / "MyList.arc").string(), "it is the saved list" },
        { (elsewhere / "list-link.csv").string(), "it leads to the saved list" },
        { "prices.sqlite", "it is the price memory" },
        { "sub/memory-link.csv", "it leads to the price memory" },
        { (elsewhere / "hard.csv").string(), "it is the price memory" },
        { "prices.sqlite-wal", "it is a part of the price memory" },
        { (elsewhere / "alias" / "prices.sqlite-shm").string(), "it is a part of the price memory" },
        { "prices.sqlite-journal", "it is a part of the price memory" },
        { "folioquest.lock", "it is the lock of the list's folder" },
        { "MyList.arc.0123456789ab.tmp", "it is a temporary file of the saved list" },
        { "pipe.csv", "it is a named pipe, not a file" },
        { "folder.csv", "it is a folder" },
    };
    if (bDevice)
        cases.push_back({ "device.csv", "it is a device, not a file" });
    const std::vector<std::string> arrEnvironment = Headless(Environment(folder));
    const auto before = Contents(folder.path());
    const auto beforeElsewhere = Contents(elsewhere.path());
    for (const Case& test : cases) {
        SCOPED_TRACE(test.target);
        CChildProcess program(FOLIOQUEST_PROGRAM, { "--export-list", test.target }, arrEnvironment,
            (elsewhere / "stderr.txt").string());
        EXPECT_EQ(program.ReadRest(), "");
        EXPECT_EQ(program.Wait(), 1);
        const std::string strErr = ReadFile(elsewhere / "stderr.txt");
        EXPECT_EQ(strErr.rfind("folioquest: Cannot write \"", 0), 0u) << strErr;
        EXPECT_NE(strErr.find("\": " + test.why), std::string::npos) << strErr;
        EXPECT_EQ(Contents(folder.path()), before);
        fs::remove(elsewhere / "stderr.txt");
        EXPECT_EQ(Contents(elsewhere.path()), beforeElsewhere);
    }

    // Links lead to the file they name, which is written (made, when it is not there yet); they stay links.
    WriteFile(elsewhere / "older.csv", "an older export");
    fs::create_symlink(elsewhere / "older.csv", folder / "to-older.csv");
    fs::create_symlink("sub/made.csv", folder / "to-new.csv");
    for (const std::string target : { "to-older.csv", "to-new.csv" }) {
        SCOPED_TRACE(target);
        CChildProcess program(FOLIOQUEST_PROGRAM, { "--export-list", target }, arrEnvironment,
            (elsewhere / "stderr.txt").string());
        EXPECT_NE(program.ReadRest().find("folioquest: wrote 2 books of"), std::string::npos);
        EXPECT_EQ(program.Wait(), 0) << ReadFile(elsewhere / "stderr.txt");
        EXPECT_TRUE(fs::is_symlink(folder / target));
    }
    EXPECT_NE(ReadFile(elsewhere / "older.csv").find(",9780131816299,$90.00,"), std::string::npos);
    EXPECT_NE(ReadFile(folder / "sub" / "made.csv").find(",9781285741550,"), std::string::npos);
    EXPECT_EQ(ReadFile(folder / "MyList.arc"), folioquest::EncodeSavedList(kTwoBooks));
}

// An export reads the price memory and leaves the list's folder as it found it: no journal of the memory
// stays behind.
TEST(ProgramTest, ExportListLeavesTheListsFolderAsItWas)
{
    WorkingFolder folder;
    TempDir elsewhere;
    WriteFile(folder / "MyList.arc", folioquest::EncodeSavedList(kTwoBooks));
    {
        folioquest::CPriceMemory memory((folder / "prices.sqlite").string());
        ASSERT_TRUE(memory.Record("9780131816299",
            { folioquest::BookOffer { "New", "North Books", "$90.00", "https://n.example/t" } }, 1797206400));
    }
    const auto before = Contents(folder.path());
    ASSERT_EQ(before.size(), 2u);
    {
        CChildProcess program(FOLIOQUEST_PROGRAM, { "--export-list", (elsewhere / "list.csv").string() },
            Headless(Environment(folder)), (elsewhere / "stderr.txt").string());
        EXPECT_NE(program.ReadRest().find("folioquest: wrote 2 books of"), std::string::npos);
        EXPECT_EQ(program.Wait(), 0) << ReadFile(elsewhere / "stderr.txt");
    }
    EXPECT_NE(ReadFile(elsewhere / "list.csv").find(",9780131816299,$90.00,"), std::string::npos);
    EXPECT_EQ(Contents(folder.path()), before);
}

// A small disk of the test's own (tmpfs), mounted in a mount namespace of this process alone, so that
// nothing outside sees it and it goes when the process does. Not there when the process may not mount.
class CSmallDisk
{
public:
    CSmallDisk(const std::filesystem::path& where, const char* pszSize)
        : m_where(where)
    {
        std::filesystem::create_directories(where);
        static const bool bOwnNamespace
            = unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        m_bMounted = bOwnNamespace
            && mount("tmpfs", where.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                   ("size=" + std::string(pszSize)).c_str())
                == 0;
    }
    ~CSmallDisk()
    {
        if (m_bMounted)
            umount2(m_where.c_str(), MNT_DETACH);
    }
    CSmallDisk(const CSmallDisk&) = delete;
    CSmallDisk& operator=(const CSmallDisk&) = delete;

    bool IsMounted() const { return m_bMounted; }
    // Writes a file until the disk takes no more.
    void Fill() const
    {
        std::FILE* pFile = std::fopen((m_where / "filler").c_str(), "wb");
        const std::string strBlock(1024, 'f');
        while (pFile && std::fwrite(strBlock.data(), 1, strBlock.size(), pFile) == strBlock.size()
            && std::fflush(pFile) == 0) { }
        if (pFile)
            std::fclose(pFile);
    }

private:
    std::filesystem::path m_where;
    bool m_bMounted = false;
};

// With the disk of the list's folder full, the options say so, at once, instead of taking the lock they
// cannot write for the lock of another copy.
TEST(ProgramTest, AFullDiskIsSaidToBeFull)
{
    TempDir outside;
    const CSmallDisk disk(outside / "disk", "64k");
    if (!disk.IsMounted())
        GTEST_SKIP() << "this process may not mount a small disk of its own";
    const std::filesystem::path folder = outside / "disk";
    WriteFile(folder / "MyList.arc", folioquest::EncodeSavedList(kTwoBooks));
    disk.Fill();
    const std::string strBooklist = TestDataPath("service", "booklist.txt");
    const std::vector<std::string> arrEnvironment = { "QT_QPA_PLATFORM=xcb",
        "DISPLAY=", "WAYLAND_DISPLAY=", "FOLIOQUEST_SERVICE_URL=http://127.0.0.1:9",
        "XDG_CONFIG_HOME=" + outside.path().string(), "XDG_DATA_HOME=" + (outside / "data").string() };
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    for (const std::vector<std::string>& arguments :
        { std::vector<std::string> { "--import-list", strBooklist }, { "--refresh-list" } }) {
        SCOPED_TRACE(arguments.front());
        CChildProcess program(
            FOLIOQUEST_PROGRAM, arguments, arrEnvironment, (outside / "stderr.txt").string());
        EXPECT_EQ(program.ReadRest(), "");
        EXPECT_EQ(program.Wait(), 1);
        const std::string strErr = ReadFile(outside / "stderr.txt");
        EXPECT_EQ(strErr,
            "folioquest: cannot work in \"" + folder.string()
                + "\": the disk is full (No space left on device); its lock \"folioquest.lock\" cannot be "
                  "written\n");
    }
    std::filesystem::current_path(previous);
    EXPECT_EQ(ReadFile(folder / "MyList.arc"), folioquest::EncodeSavedList(kTwoBooks));
    EXPECT_FALSE(std::filesystem::exists(folder / "folioquest.lock"));
}

// A book service (or anything on the way) that sends a details document without end, or one announced as
// 1.5 GB: the daily check stops each at the download's limit and says that book could not be checked.
TEST(ProgramTest, RefreshListStopsAnswersPastTheLimits)
{
    WorkingFolder folder;
    CScriptedServer server;
    constexpr std::size_t kHuge = 1536ULL * 1024 * 1024;
    const std::string strDetails = "<results><message>OK</message><isbn>9780131816299</isbn><cover></cover>"
                                   "<offer><note>New</note><store>North Books</store><price>$90.00</price>"
                                   "<link>https://n.example/t</link></offer></results>\n";
    const CScriptedServer::Handler endless = CScriptedServer::Endless();
    const CScriptedServer::Handler huge = CScriptedServer::Endless(kHuge);
    server.On("/api_search.php", [&](const httplib::Request& req, httplib::Response& res) {
        const std::string strIsbn = req.get_param_value("ISBN");
        if (strIsbn == "9781285741550")
            endless(req, res);
        else if (strIsbn == "9780131103627")
            huge(req, res);
        else
            res.set_content(strDetails, "text/xml");
    });
    const std::vector<std::string> arrBooks = { kTwoBooks[0], kTwoBooks[1],
        folioquest::MakeBookRow("The C Programming Language", "Kernighan", "1988", "9780131103627") };
    WriteFile(folder / "MyList.arc", folioquest::EncodeSavedList(arrBooks));
    std::vector<std::string> arrEnvironment = Headless(Environment(folder, server.Base()));
    arrEnvironment.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + (folder / "no-bus").string());
    CChildProcess program(
        FOLIOQUEST_PROGRAM, { "--refresh-list" }, arrEnvironment, (folder / "stderr.txt").string());
    // The check ends on its own, well before this bound.
    EXPECT_EQ(program.Wait(std::chrono::seconds(60)), 1) << ReadFile(folder / "stderr.txt");
    const std::string strOut = program.ReadRest();
    EXPECT_EQ(strOut.rfind("9780131816299 Topology: $90.00", 0), 0u) << strOut;
    EXPECT_NE(strOut.find("\n9781285741550 Calculus: not checked: the book service could not be reached\n"),
        std::string::npos)
        << strOut;
    EXPECT_NE(strOut.find("\n9780131103627 The C Programming Language: not checked: the book service could "
                          "not be reached\n"),
        std::string::npos)
        << strOut;
    EXPECT_TRUE(strOut.ends_with("\nChecked 1 of 3 books; 2 could not be checked\n")) << strOut;
}

TEST(ProgramTest, AnOptionNotUnderstoodPrintsTheUsageAndEndsWithTwo)
{
    WorkingFolder folder;
    for (const std::vector<std::string>& arguments :
        { std::vector<std::string> { "--bogus" }, { "stray" }, { "--export-list", "a.csv", "--bogus" } }) {
        CChildProcess program(
            FOLIOQUEST_PROGRAM, arguments, Headless(Environment(folder)), (folder / "stderr.txt").string());
        EXPECT_EQ(program.ReadRest(), "");
        EXPECT_EQ(program.Wait(), 2) << arguments.front();
        EXPECT_EQ(ReadFile(folder / "stderr.txt").rfind("Usage: folioquest", 0), 0u)
            << ReadFile(folder / "stderr.txt");
    }
    // The option is named, after the usage.
    {
        CChildProcess program(FOLIOQUEST_PROGRAM, { "--frob" }, Headless(Environment(folder)),
            (folder / "stderr.txt").string());
        EXPECT_EQ(program.Wait(), 2);
        const std::string strErr = ReadFile(folder / "stderr.txt");
        EXPECT_TRUE(strErr.ends_with("\nfolioquest: unknown option --frob\n")) << strErr;
    }
}

TEST(ProgramTest, HelpPrintsTheUsageAndEndsWell)
{
    WorkingFolder folder;
    CChildProcess program(
        FOLIOQUEST_PROGRAM, { "--help" }, Headless(Environment(folder)), (folder / "stderr.txt").string());
    const std::string strOut = program.ReadRest();
    EXPECT_EQ(program.Wait(), 0);
    EXPECT_EQ(strOut.rfind("Usage: folioquest", 0), 0u) << strOut;
    EXPECT_NE(strOut.find("--help"), std::string::npos) << strOut;
    EXPECT_EQ(ReadFile(folder / "stderr.txt"), "");
}

// The processes whose environment holds the line strMark: a program started with it, and whatever it
// started that still runs.
std::vector<pid_t> ProcessesMarked(const std::string& strMark)
{
    std::vector<pid_t> found;
    DIR* pProc = opendir("/proc");
    if (!pProc)
        return found;
    while (const dirent* pEntry = readdir(pProc)) {
        const pid_t nPid = static_cast<pid_t>(std::atoi(pEntry->d_name));
        if (nPid <= 0)
            continue;
        std::ifstream environ(std::string("/proc/") + pEntry->d_name + "/environ", std::ios::binary);
        std::string strVariable;
        while (std::getline(environ, strVariable, '\0'))
            if (strVariable == strMark)
                found.push_back(nPid);
    }
    closedir(pProc);
    return found;
}

// With a display but no session bus, libdbus would start a bus for the display (dbus-launch and a
// dbus-daemon) that outlives the window: the program starts none. A session without a runtime folder is
// no reason for a notice either.
TEST(ProgramTest, WithoutASessionBusTheWindowStartsNoneAndLeavesNothingBehind)
{
    if (access("/usr/bin/Xvfb", X_OK) != 0)
        GTEST_SKIP() << "no Xvfb";
    WorkingFolder folder;
    CChildProcess display("/usr/bin/Xvfb",
        { "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1024x768x24" }, {},
        (folder / "xvfb-stderr.txt").string());
    const std::optional<std::string> number = display.ReadLine(std::chrono::seconds(30));
    ASSERT_TRUE(number && !number->empty()) << ReadFile(folder / "xvfb-stderr.txt");

    const std::string strMark = "FOLIOQUEST_TEST_MARK=" + std::to_string(std::random_device()());
    std::vector<std::string> environment = Environment(folder);
    environment.insert(environment.end(),
        { strMark, "QT_QPA_PLATFORM=xcb", "DISPLAY=:" + *number, "WAYLAND_DISPLAY",
            "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "TMPDIR=" + folder.path().string() });
    WriteFile(folder / "MyList.arc", folioquest::EncodeSavedList(kTwoBooks));
    {
        const int nInotify = inotify_init1(IN_CLOEXEC);
        inotify_add_watch(nInotify, folder.path().c_str(), IN_CLOSE_NOWRITE);
        CChildProcess program(FOLIOQUEST_PROGRAM, {}, environment, (folder / "stderr.txt").string());
        const bool bStarted = WaitForRead(nInotify, "MyList.arc", 60000);
        close(nInotify);
        ASSERT_TRUE(bStarted) << ReadFile(folder / "stderr.txt");
        // The window is up, with whatever it asked of the session.
        EXPECT_FALSE(ProcessesMarked(strMark).empty());
        program.Signal(SIGTERM);
        EXPECT_EQ(program.Wait(), 0);
    }
    const std::vector<pid_t> arrLeft = ProcessesMarked(strMark);
    EXPECT_TRUE(arrLeft.empty()) << arrLeft.size() << " processes the program started still run";
    for (const pid_t nPid : arrLeft)
        kill(nPid, SIGKILL);
    EXPECT_EQ(ReadFile(folder / "stderr.txt").find("XDG_RUNTIME_DIR"), std::string::npos)
        << ReadFile(folder / "stderr.txt");
    display.Signal(SIGTERM);
    display.Wait();
}

} // namespace
