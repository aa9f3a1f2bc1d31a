// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the built folioquest-check on the service fixtures and reads its output as a user's script would.
#include "TempDir.h"
#include "TestData.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Tests a command-line tool from outside: the tool is started through the shell as a separate
// process and judged by its exit code, standard output and standard error. run() builds one quoted
// command line, sends both streams to files in the test's temporary folder and reads them back
// into an Outcome. runJson() goes through run(), expects exit code 0 and parses the output as
// JSON. The two stream files have fixed names, so a second run in the same test overwrites them,
// while an earlier Outcome keeps its own copies.
struct Outcome
{
    // Stays -1 when the command did not exit normally; real exit codes are 0 to 255, so the two
    // cannot be confused.
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Makes one shell word of any text: between single quotes a POSIX shell takes characters
// literally. A single quote cannot stand there itself, so it closes the quotes, adds an escaped
// quote and opens them again: it's becomes 'it'\''s'. Empty text becomes '', which still counts as
// an argument.
std::string Quote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Binary mode keeps the bytes as written, which the byte-for-byte comparisons need. A file that
// cannot be opened gives an empty string, not an error.
std::string Slurp(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The path is not checked for existence, which lets tests name a missing file on purpose.
std::string Fixture(const std::string& name)
{
    return TestDataPath("service", name);
}

class FolioquestCheck : public ::testing::Test
{
protected:
    // Runs the tool with a private settings folder, so stored settings of the machine's user never count.
    Outcome run(const std::vector<std::string>& args, const std::string& environment = "")
    {
        // The -u options drop values inherited from the machine, and the assignments after them
        // can set the same variables again. The environment text goes in unquoted so that the
        // shell splits it into several NAME=value words; its values must therefore contain no
        // spaces or shell characters.
        std::string command = "env -u FOLIOQUEST_SERVICE_URL -u FOLIOQUEST_ACCESS_CODE XDG_CONFIG_HOME="
            + Quote(m_dir.path().string()) + " " + environment + " " + Quote(FOLIOQUEST_CHECK_PATH);
        for (const std::string& arg : args)
            command += " " + Quote(arg);
        command += " >" + Quote((m_dir / "out").string()) + " 2>" + Quote((m_dir / "err").string());
        const int status = std::system(command.c_str());
        Outcome outcome;
        // std::system returns a wait status, not the exit code itself, so the code has to be
        // extracted, and only after a normal exit.
        outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        outcome.out = Slurp(m_dir / "out");
        outcome.err = Slurp(m_dir / "err");
        return outcome;
    }

    json runJson(const std::vector<std::string>& args)
    {
        const Outcome outcome = run(args);
        // An ASSERT macro would not compile here, as it returns without a value. After a failed
        // expectation parsing still goes on, and output that is not JSON throws, which GoogleTest
        // reports as a failure of the test.
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
        return json::parse(outcome.out);
    }

    TempDir m_dir;
};

} // namespace

TEST_F(FolioquestCheck, SearchShowsRowsAndTheCaptionOfTheAskedPage)
{
    const json result = runJson({ "search", Fixture("search-two-books.xml"), "--page", "2" });
    EXPECT_EQ(result["readable"], true);
    EXPECT_EQ(result["message_row"], nullptr);
    EXPECT_EQ(result["caption"], "Page 2 of 7");
    EXPECT_EQ(result["total_pages"], 7);
    // Must stop the test when it fails: indexing a constant JSON array past its end is undefined
    // behaviour.
    ASSERT_EQ(result["rows"].size(), 2u);
    EXPECT_EQ(result["rows"][0],
        "Linear Algebra & Its Applications\nBy: Gilbert Strang\nPublish Date: 2005\nISBN: 9780030105678\n");

    // Without --page the caption is that of page 1.
    EXPECT_EQ(runJson({ "search", Fixture("search-no-entries.xml") })["caption"], "Page 1 of 3");
}

TEST_F(FolioquestCheck, SearchMessageAndUnreadable)
{
    // Comparing the whole document also catches a missing or additional key; the order of the keys
    // does not matter.
    const json message = runJson({ "search", Fixture("search-message.xml") });
    EXPECT_EQ(message, json::parse(R"({"readable": true, "message_row": "No results were found.",
        "caption": null, "total_pages": null, "rows": []})"));

    // Unreadable content and a missing file give the same document, and runJson() expects exit
    // code 0 for both: a script has to look at "readable".
    for (const char* name : { "not-xml.xml", "no-such-file.xml" }) {
        const json unreadable = runJson({ "search", Fixture(name) });
        EXPECT_EQ(unreadable, json::parse(R"({"readable": false, "message_row": null,
            "caption": null, "total_pages": null, "rows": []})"));
    }
}

TEST_F(FolioquestCheck, BytesThatAreNotUtf8BecomeReplacementCharacters)
{
    const json result = runJson({ "search", Fixture("search-not-utf8.xml") });
    // EF BF BD is U+FFFD in UTF-8. A hex escape takes in all hex digits that follow it, so the
    // character after each one here must not be one.
    EXPECT_EQ(result["rows"][0], "Caf\xEF\xBF\xBD au lait\nBy: \xEF\xBF\xBD\nPublish Date: 1\nISBN: 2\n");
}

TEST_F(FolioquestCheck, Details)
{
    const json result = runJson({ "details", Fixture("details-offers.xml") });
    EXPECT_EQ(result["readable"], true);
    EXPECT_EQ(result["message_row"], nullptr);
    EXPECT_EQ(result["cover"], "http://127.0.0.1:8480/covers/9780030105678.jpg");
    ASSERT_EQ(result["offers"].size(), 3u);
    // The delimiter j is needed because the price cell contains a parenthesis followed by a quote,
    // which would end a plain raw string.
    EXPECT_EQ(result["offers"][1], json::parse(R"j({"store": "Second Hand Shelf", "price_cell": "8.00 ()",
        "link": "https://shelf.example/b/1"})j"));

    EXPECT_EQ(runJson({ "details", Fixture("details-message.xml") }),
        json::parse(
            R"({"readable": true, "message_row": "No results were found.", "cover": null, "offers": []})"));
}

TEST_F(FolioquestCheck, SavedListAndResave)
{
    const std::string out = (m_dir / "resaved.arc").string();
    const json result = runJson({ "savedlist", Fixture("wide-string.arc"), "--resave", out });
    EXPECT_EQ(result, json::parse("{\"readable\": true, \"books\": [\"T\xC3\xA9s\", \"abc\"]}"));
    // The length is given because the second byte is zero, where a plain C string would end. The
    // literal is split before abc because a, b and c are hex digits and would be taken into the
    // \x03 escape.
    EXPECT_EQ(Slurp(out),
        std::string("\x02\x00\x04T\xC3\xA9s\x03"
                    "abc",
            11));

    // A damaged list still exits with 0 and shows the entries it has, with "readable" false.
    const json damaged = runJson({ "savedlist", Fixture("damaged.arc") });
    EXPECT_EQ(damaged, json::parse(R"({"readable": false, "books": ["ok", "", ""]})"));

    // The folder "no" does not exist, so the saving fails. The same file loads with exit code 0
    // just above, so the 1 comes from --resave.
    const Outcome failed
        = run({ "savedlist", Fixture("damaged.arc"), "--resave", (m_dir / "no" / "x").string() });
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_NE(failed.err.find("No such file or directory"), std::string::npos) << failed.err;
}

TEST_F(FolioquestCheck, AddressesHideTheAccessCode)
{
    // The space must come out as %20 and the ampersand as %26, or the text after it would start
    // another parameter.
    const Outcome search = run({ "address", "search", "linear algebra&x", "12" },
        "FOLIOQUEST_SERVICE_URL=http://books.example FOLIOQUEST_ACCESS_CODE=Secret0123456789Secret01234567");
    EXPECT_EQ(search.exitCode, 0);
    EXPECT_EQ(search.out,
        "http://books.example/"
        "api_search_book.php?auth_code=REDACTED&keywords=linear%20algebra%26x&page=12\n");

    // With no environment given, run() has unset both variables, so this shows the default
    // address; REDACTED appears here too.
    const Outcome details = run({ "address", "details", "9780030105678" });
    EXPECT_EQ(details.exitCode, 0);
    EXPECT_EQ(details.out, "http://127.0.0.1:8480/api_search.php?auth_code=REDACTED&ISBN=9780030105678\n");
}

TEST_F(FolioquestCheck, BadArgumentsGiveUsage)
{
    // The named files need not exist: a missing file would give exit code 0, so a 2 shows that the
    // arguments themselves were refused. 4294967296 is 2 to the power of 32, which would become 0
    // if cut to 32 bits.
    const std::vector<std::vector<std::string>> cases {
        {},
        { "list" },
        { "search" },
        { "search", "a.xml", "b.xml" },
        { "search", "a.xml", "--page" },
        { "search", "a.xml", "--page", "two" },
        { "search", "a.xml", "--page", "-1" },
        { "search", "a.xml", "--page", "4294967296" },
        { "details", "a.xml", "--page", "1" },
        { "savedlist", "a.arc", "--resave" },
        { "address", "search", "algebra" },
        { "address", "details" },
        { "address", "cover", "x" },
    };
    for (const auto& args : cases) {
        const Outcome outcome = run(args);
        EXPECT_EQ(outcome.exitCode, 2) << testing::PrintToString(args);
        EXPECT_TRUE(outcome.out.empty()) << testing::PrintToString(args);
        EXPECT_NE(outcome.err.find("Usage:"), std::string::npos) << testing::PrintToString(args);
    }
    EXPECT_EQ(run({ "--help" }).exitCode, 0);
}

TEST_F(FolioquestCheck, StoresShowsTheTermsThatReadAndNamesTheOthers)
{
    // Entries 3 to 6 of the document each add a problem and no store, and the exit code stays 0.
    // Positions count from 1 over all entries, including those left out.
    const json result = runJson({ "stores", Fixture("stores-terms.xml") });
    EXPECT_EQ(result, json::parse(R"({"readable": true, "stores": [
        {"name": "Campus Corner Books", "shipping": "$3.99", "perbook": "$0.00", "freeover": "$35.00"},
        {"name": "Texts & More", "shipping": "2.90 CHF", "perbook": "1.00 CHF", "freeover": null}],
        "problems": ["store 3 (No Per Book): no perbook",
        "store 4 (Mixed Money): freeover is in another currency than shipping",
        "store 5 (Campus Corner Books): named before; the first counts",
        "store 6 (Unpriced): shipping is not a price with its currency"]})"));

    // A refusal of the service (a wrong access code) and anything unreadable are no stores document.
    for (const char* name : { "search-message.xml", "not-xml.xml", "no-such-file.xml" })
        EXPECT_EQ(runJson({ "stores", Fixture(name) }),
            json::parse(R"({"readable": false, "stores": [], "problems": []})"))
            << name;
    EXPECT_EQ(run({ "stores" }).exitCode, 2);
}

TEST_F(FolioquestCheck, EditionsAndBatchOffersShowWhatReadsAndNameTheRest)
{
    EXPECT_EQ(
        runJson({ "editions", Fixture("editions-two.xml") }), json::parse(R"({"readable": true, "editions": [
        {"isbn": "9780000010032", "title": "Campbell Biology", "published": "2020", "relation": "newer edition",
         "lowest": null},
        {"isbn": "9780000010025", "title": "Campbell Biology", "published": "2013", "relation": "older edition",
         "lowest": "$24.00"}],
        "problems": ["edition 3 (9780000010049): relation \"sibling\" is none of the known ones"]})"));
    // An offer that does not read is left out while its book stays, and a book without offers is
    // listed with an empty array.
    EXPECT_EQ(runJson({ "lowest", Fixture("lowest-two.xml") }), json::parse(R"({"readable": true, "books": [
        {"isbn": "9780000010025", "offers": [{"note": "Used", "store": "South & Sons", "price": "$24.00"}]},
        {"isbn": "9780000010063", "offers": []}],
        "problems": ["book 1 (9780000010025), offer 2: price is not a price with its currency"]})"));

    // A refusal says what the service said; anything unreadable is no document.
    EXPECT_EQ(runJson({ "editions", Fixture("search-message.xml") })["problems"],
        json::parse(R"(["the service says: No results were found."])"));
    // stores-terms.xml is readable to the stores command, but it is the wrong kind of document for
    // these two.
    for (const char* name : { "not-xml.xml", "no-such-file.xml", "stores-terms.xml" }) {
        EXPECT_EQ(runJson({ "editions", Fixture(name) }),
            json::parse(R"({"readable": false, "editions": [], "problems": []})"))
            << name;
        EXPECT_EQ(runJson({ "lowest", Fixture(name) }),
            json::parse(R"({"readable": false, "books": [], "problems": []})"))
            << name;
    }
}

TEST_F(FolioquestCheck, EditionsAndBatchOffersAddresses)
{
    const std::string service
        = "FOLIOQUEST_SERVICE_URL=http://books.example FOLIOQUEST_ACCESS_CODE=Secret0123456789Secret01234567";
    const Outcome editions = run({ "address", "editions", "978-0-00-001001-8" }, service);
    EXPECT_EQ(editions.exitCode, 0);
    EXPECT_EQ(
        editions.out, "http://books.example/api_editions.php?auth_code=REDACTED&ISBN=978-0-00-001001-8\n");
    const Outcome lowest = run({ "address", "lowest", "9780000010018", "9780000010025" }, service);
    EXPECT_EQ(lowest.exitCode, 0);
    EXPECT_EQ(lowest.out,
        "http://books.example/api_lowest.php?auth_code=REDACTED&ISBN=9780000010018,9780000010025\n");

    std::vector<std::string> tooMany = { "address", "lowest" };
    // resize keeps the two command words and appends 51 copies of the ISBN, a number the tool must
    // refuse.
    tooMany.resize(2 + 51, "9780000010018");
    for (const auto& args : std::vector<std::vector<std::string>> { { "editions" },
             { "lowest", "a.xml", "b.xml" }, { "address", "editions" }, { "address", "lowest" }, tooMany }) {
        const Outcome outcome = run(args);
        EXPECT_EQ(outcome.exitCode, 2) << testing::PrintToString(args);
        EXPECT_NE(outcome.err.find("Usage:"), std::string::npos) << testing::PrintToString(args);
    }
}
