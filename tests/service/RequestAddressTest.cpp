// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/RequestAddress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace folioquest;

namespace {

// Checks the text of the addresses sent to the book service: base address, script name, access
// code, then the keys of the request, with values percent-encoded so that they cannot break out of
// their key. The tests start from the same settings and compare either the whole address or, where
// only one value matters, its ending. Reading a page number back and hiding the access code in an
// address are covered too.
ServiceSettings Settings()
{
    ServiceSettings settings;
    // There is no slash at the end, so the one before the script name in the expected addresses
    // comes from the address builder.
    settings.baseAddress = "http://books.example";
    settings.accessCode = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
    return settings;
}

} // namespace

TEST(RequestAddress, SearchAddressHasKeysInOrder)
{
    EXPECT_EQ(SearchAddress(Settings(), "algebra", 1),
        "http://books.example/api_search_book.php?auth_code=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"
        "&keywords=algebra&page=1");
}

TEST(RequestAddress, PageIsPlainUnsignedDecimal)
{
    // The last value is the largest of 32 bits; passed through a signed type it would be written
    // as -1.
    const struct
    {
        std::uint32_t page;
        const char* ending;
    } cases[] = { { 0, "&page=0" }, { 12, "&page=12" }, { 4294967295u, "&page=4294967295" } };
    for (const auto& c : cases) {
        const std::string address = SearchAddress(Settings(), "x", c.page);
        EXPECT_TRUE(address.ends_with(c.ending)) << address;
    }
}

TEST(RequestAddress, PageNumberReadsBackOnlyWhatSearchAddressWrites)
{
    // Only digits are accepted and the value must fit 32 bits. Leading zeros do no harm, so twenty
    // digits can still pass, while 4294967296 is refused instead of wrapping round to 0. Signs,
    // spaces and empty text give no page at all.
    const struct
    {
        const char* text;
        std::optional<std::uint32_t> page;
    } cases[] = {
        { "1", 1 },
        { "0", 0 },
        { "003", 3 },
        { "4294967295", 4294967295u },
        { "00000000004294967295", 4294967295u },
        { "4294967296", std::nullopt },
        { "99999999999999999999999", std::nullopt },
        { "", std::nullopt },
        { "+1", std::nullopt },
        { "-1", std::nullopt },
        { " 1", std::nullopt },
        { "1 ", std::nullopt },
        { "1.5", std::nullopt },
        { "0x10", std::nullopt },
        { "abc", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParsePageNumber(c.text), c.page) << '"' << c.text << '"';
}

TEST(RequestAddress, KeywordsAreEncodedSoTheyCannotAddQueryKeys)
{
    // Letters, digits and the signs - . _ ~ stay as they are, and other bytes become % and two hex
    // digits. Text is encoded byte by byte, so an é of two UTF-8 bytes turns into %C3%A9. A space
    // is written %20 and a real plus %2B, which keeps the two apart.
    const struct
    {
        const char* keywords;
        const char* encoded;
    } cases[] = {
        { "", "&keywords=&page=1" },
        { "linear algebra", "&keywords=linear%20algebra&page=1" },
        { "a&page=9", "&keywords=a%26page%3D9&page=1" },
        { "C++ #1 50%", "&keywords=C%2B%2B%20%231%2050%25&page=1" },
        { "Ex-1.2_b~", "&keywords=Ex-1.2_b~&page=1" },
        { "\xC3\xA9t\xC3\xA9", "&keywords=%C3%A9t%C3%A9&page=1" },
    };
    for (const auto& c : cases) {
        const std::string address = SearchAddress(Settings(), c.keywords, 1);
        // The ending includes the page key, so in the third case it shows that page=9 stayed
        // inside the keywords.
        EXPECT_TRUE(address.ends_with(c.encoded)) << address;
    }
}

TEST(RequestAddress, DetailsAddress)
{
    // Hyphens need no encoding, so the ISBN appears as it was given.
    EXPECT_EQ(DetailsAddress(Settings(), "978-0-03-010567-8"),
        "http://books.example/"
        "api_search.php?auth_code=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123&ISBN=978-0-03-010567-8");
    EXPECT_TRUE(DetailsAddress(Settings(), "1 2&x").ends_with("&ISBN=1%202%26x"));
}

TEST(RequestAddress, EditionsAddress)
{
    EXPECT_EQ(EditionsAddress(Settings(), "9780134093413"),
        "http://books.example/"
        "api_editions.php?auth_code=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123&ISBN=9780134093413");
    // A comma is encoded here, since this request takes a single ISBN; only LowestAddress writes
    // bare commas, as separators.
    EXPECT_TRUE(EditionsAddress(Settings(), "1,2&x").ends_with("&ISBN=1%2C2%26x"));
}

TEST(RequestAddress, LowestAddressJoinsEncodedIsbnsByCommas)
{
    const struct
    {
        std::vector<std::string> isbns;
        const char* ending;
    } cases[] = {
        { {}, "/api_lowest.php?auth_code=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123&ISBN=" },
        { { "9780134093413" }, "&ISBN=9780134093413" },
        { { "9780134093413", "9780321775658" }, "&ISBN=9780134093413,9780321775658" },
        // A comma or ampersand inside one ISBN cannot split it or add a key.
        { { "1,2", "3&x=4" }, "&ISBN=1%2C2,3%26x%3D4" },
    };
    for (const auto& c : cases)
        EXPECT_TRUE(LowestAddress(Settings(), c.isbns).ends_with(c.ending))
            << LowestAddress(Settings(), c.isbns);
}

TEST(RequestAddress, LowestAddressNamesAtMostTheBatchLimit)
{
    std::vector<std::string> isbns;
    // One ISBN more than the limit, numbered from 1000.
    for (std::size_t i = 0; i < kLowestBatchLimit + 1; ++i)
        isbns.push_back(std::to_string(1000 + i));
    const std::string address = LowestAddress(Settings(), isbns);
    // Ending in 1049 means that the fiftieth ISBN is the last one named and that 1050, the one
    // over the limit, was dropped. Fifty ISBNs have 49 commas between them.
    EXPECT_TRUE(address.ends_with(",1049")) << address;
    EXPECT_EQ(std::count(address.begin(), address.end(), ','), static_cast<long>(kLowestBatchLimit - 1));
}

TEST(RequestAddress, TrailingSlashOfTheBaseIsNotDoubled)
{
    ServiceSettings settings = Settings();
    settings.baseAddress = "http://books.example/";
    EXPECT_TRUE(DetailsAddress(settings, "1").starts_with("http://books.example/api_search.php?"));
}

TEST(RequestAddress, RedactionHidesTheAccessCode)
{
    const ServiceSettings settings = Settings();
    const std::string redacted = RedactAccessCode(SearchAddress(settings, "algebra", 2), settings.accessCode);
    EXPECT_EQ(
        redacted, "http://books.example/api_search_book.php?auth_code=REDACTED&keywords=algebra&page=2");

    // A code with characters that get encoded is hidden in its encoded form too.
    ServiceSettings odd = settings;
    // This code travels as a%20b%26c, so a search for its plain form would not find it in the
    // address.
    odd.accessCode = "a b&c";
    const std::string address = RedactAccessCode(DetailsAddress(odd, "1"), odd.accessCode);
    EXPECT_EQ(address.find("a%20b"), std::string::npos) << address;
    EXPECT_NE(address.find("auth_code=REDACTED&ISBN=1"), std::string::npos) << address;

    // With an empty code there is nothing to hide and the address comes back unchanged. An empty
    // search text would be found at every position of a string.
    EXPECT_EQ(RedactAccessCode("http://x/?auth_code=", ""), "http://x/?auth_code=");
}
