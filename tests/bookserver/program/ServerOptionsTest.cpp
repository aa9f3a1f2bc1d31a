// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// The book server's command line: options with their values joined by "=" or in the next word, and what
// is said about mistakes (never a connection string's password).
#include "bookserver/program/ServerOptions.h"
#include "TestData.h"
#include "bookserver/program/ImportOffersCommand.h"
#include "bookserver/program/StoreTermsCommand.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include <string>
#include <vector>

using namespace folioquest;

// Checks the parsing of the command line and the wording of what the program says about itself.
// ParseServerOptions takes the arguments without the program's name and returns the options
// together with an error text, which is empty on success. The later tests compare the usage texts
// of the commands with the manual page read from the source tree, so a change to the syntax of one
// has to be made in both.
TEST(ServerOptions, ValuesComeAfterAnEqualsSignOrInTheNextWord)
{
    const ParsedOptions joined
        = ParseServerOptions({ "--port=8000", "--catalogue=books=old.sqlite", "--quiet" });
    EXPECT_EQ(joined.error, "");
    EXPECT_EQ(joined.options.port, 8000);
    EXPECT_EQ(joined.options.cataloguePath, "books=old.sqlite") << "only the first = ends the name";
    EXPECT_TRUE(joined.options.quiet);

    // Mixes both forms in one call, so a value taken from the next word must not disturb the
    // option after it. The final -h takes no value.
    const ParsedOptions apart = ParseServerOptions(
        { "--bind", "0.0.0.0", "--offers", "postgresql://a/b", "--offers-read=postgresql://c/b", "-h" });
    EXPECT_EQ(apart.error, "");
    EXPECT_EQ(apart.options.bindAddress, "0.0.0.0");
    EXPECT_EQ(apart.options.offers, "postgresql://a/b");
    EXPECT_EQ(apart.options.offersRead, "postgresql://c/b");
    EXPECT_TRUE(apart.options.help);
}

TEST(ServerOptions, MistakesAreNamed)
{
    // The error text is compared whole. An option at the end of the line lacks a value, whereas
    // "--port=" has an empty one and fails as a number. Several values lie just outside their
    // range, such as 65536 against 65535 and 0 against 1. The connection string is an unknown
    // option, yet its password must come back as "***".
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        { { "--port" }, "--port needs a value" },
        { { "--port", "65536" }, "--port must be a number from 0 to 65535" },
        { { "--port=" }, "--port must be a number from 0 to 65535" },
        { { "--catalogue=" }, "--catalogue needs a file name" },
        { { "--synthetic", "0" }, "--synthetic must be a number of books from 1 to 1000000000" },
        { { "--offers-read", "postgresql://c/b" },
            "--offers-read needs --offers, the primary it is a replica of" },
        { { "--colour=blue" }, "unknown option --colour" },
        { { "-p=8000" }, "unknown option -p=8000" },
        { { "catalogue.sqlite" }, "unknown option catalogue.sqlite" },
        { { "postgresql://u:secret@h/db" }, "unknown option postgresql://u:***@h/db" },
        { { "--header-timeout", "0" }, "--header-timeout must be a number of seconds from 1 to 3600" },
        { { "--keep-alive-timeout=1.5" }, "--keep-alive-timeout must be a number of seconds from 1 to 3600" },
        { { "--max-header-bytes", "512" },
            "--max-header-bytes must be a number of bytes from 1024 to 1048576" },
        { { "--max-connections", "-1" },
            "--max-connections must be a number of connections from 1 to 10000000" },
        { { "--max-connections" }, "--max-connections needs a value" },
        { { "--max-connections-per-client", "0" },
            "--max-connections-per-client must be a number of connections from 1 to 10000000" },
    };
    // EXPECT lets the loop go on after a failure, and the first argument is printed to tell which
    // case it was.
    for (const auto& [arguments, error] : cases)
        EXPECT_EQ(ParseServerOptions(arguments).error, error) << arguments.front();
}

TEST(ServerOptions, ConnectionLimitsHaveSoundDefaultsAndCanBeSet)
{
    // An empty argument list is valid and yields the defaults. They are pinned here, so changing
    // one is a deliberate act that also touches this test.
    const HttpLimits defaults = ParseServerOptions({}).options.limits;
    EXPECT_EQ(defaults.headerTimeoutSeconds, 10);
    EXPECT_EQ(defaults.keepAliveTimeoutSeconds, 5);
    EXPECT_EQ(defaults.maxHeaderBytes, 16384u);
    EXPECT_EQ(defaults.maxConnections, 10000u);
    EXPECT_EQ(defaults.maxConnectionsPerClient, 1000u);

    // Each value differs from its default, so an option that was parsed but not stored would be
    // caught.
    const ParsedOptions set = ParseServerOptions({ "--header-timeout=30", "--keep-alive-timeout", "60",
        "--max-header-bytes=8192", "--max-connections", "50000", "--max-connections-per-client=64" });
    EXPECT_EQ(set.error, "");
    EXPECT_EQ(set.options.limits.headerTimeoutSeconds, 30);
    EXPECT_EQ(set.options.limits.keepAliveTimeoutSeconds, 60);
    EXPECT_EQ(set.options.limits.maxHeaderBytes, 8192u);
    EXPECT_EQ(set.options.limits.maxConnections, 50000u);
    EXPECT_EQ(set.options.limits.maxConnectionsPerClient, 64u);
}

// The help of each command and the manual page say the same of what is optional: the catalogue is
// catalogue.sqlite unless named.
TEST(ServerOptions, HelpAndManualAgreeThatTheCatalogueIsOptional)
{
    // The path climbs out of the test data folder to the packaging folder beside it, so the test
    // depends on this layout of the source tree.
    std::ifstream in(TestDataPath("..", "../packaging/man/folioquest-bookserver.1"));
    std::stringstream manual;
    manual << in.rdbuf();
    // An unreadable file gives an empty string here, so this stops the test with a clear cause
    // before the searches fail one by one.
    ASSERT_FALSE(manual.str().empty());
    // The manual writes its hyphens as "\-", hence the doubled backslashes. The searched text runs
    // across a line break, so the bracketed, optional --catalogue must directly follow the
    // command's name.
    for (const char* pszCommand : { "import\\-offers", "offers\\-init" })
        EXPECT_NE(manual.str().find(
                      std::string(".B folioquest\\-bookserver ") + pszCommand + "\n.RB [ \\-\\-catalogue"),
            std::string::npos)
            << pszCommand;
    // Calling rfind with position 0 can match at the start alone, so this tests a prefix and
    // leaves the rest of the usage text free to change.
    EXPECT_EQ(
        folioquest::ImportOffersUsage().rfind(
            "Usage: folioquest-bookserver import-offers [--catalogue PATH] [--offers URL] --store NAME", 0),
        0u);
    EXPECT_NE(folioquest::ServerUsage().find("import-offers [--catalogue PATH]"), std::string::npos);
    EXPECT_NE(folioquest::ServerUsage().find("offers-init [--catalogue PATH]"), std::string::npos);
}

TEST(ServerOptions, HelpAndManualNameTheStoreTermsCommandAlike)
{
    std::ifstream in(TestDataPath("..", "../packaging/man/folioquest-bookserver.1"));
    std::stringstream manual;
    manual << in.rdbuf();
    EXPECT_NE(manual.str().find(".B folioquest\\-bookserver store\\-terms\n.RB [ \\-\\-catalogue"),
        std::string::npos);
    // The manual must also describe the address under which clients fetch the terms that this
    // command sets.
    EXPECT_NE(manual.str().find(".BI \"GET /api_stores.php?auth_code=\" code"), std::string::npos);
    EXPECT_EQ(
        StoreTermsUsage().rfind(
            "Usage: folioquest-bookserver store-terms [--catalogue PATH] [--offers URL] --store NAME", 0),
        0u);
    EXPECT_NE(ServerUsage().find("store-terms [--catalogue PATH]"), std::string::npos);
}
