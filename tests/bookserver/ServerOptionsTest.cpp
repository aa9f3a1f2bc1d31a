// The book server's command line: options with their values joined by "=" or in the next word, and what
// is said about mistakes (never a connection string's password).
#include "ServerOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace folioquest;

// ParseServerOptions reports through its return value: error is empty when the arguments were
// understood, and options holds what they set.
TEST(ServerOptions, ValuesComeAfterAnEqualsSignOrInTheNextWord)
{
    // The file name holds an equals sign itself. Split at the first one, the word gives
    // --catalogue and books=old.sqlite; split at the last, the name would be --catalogue=books,
    // which is no option.
    const ParsedOptions joined
        = ParseServerOptions({ "--port=8000", "--catalogue=books=old.sqlite", "--quiet" });
    EXPECT_EQ(joined.error, "");
    EXPECT_EQ(joined.options.port, 8000);
    EXPECT_EQ(joined.options.cataloguePath, "books=old.sqlite") << "only the first = ends the name";
    EXPECT_TRUE(joined.options.quiet);

    // One list may mix both spellings. --offers has to be in it, because --offers-read alone is a
    // mistake.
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
    };
    for (const auto& [arguments, error] : cases)
        EXPECT_EQ(ParseServerOptions(arguments).error, error) << arguments.front();
}
