// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// Request targets read as the service's clients expect: the decoding, splitting and trimming their
// addresses rely on.
#include "bookserver/http/RequestTarget.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using folioquest::ReadRequestTarget;

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Runs ReadRequestTarget on raw request targets and compares the decoded path and parameters with
// what clients rely on. This helper copies the parameters into a plain vector in the container's
// own order, which makes that order part of each comparison: names sorted by byte, so "A" comes
// before "a", and different values of one name in the order sent.
Pairs PairsOf(const folioquest::RequestTarget& target)
{
    return Pairs(target.params.begin(), target.params.end());
}

} // namespace

TEST(RequestTarget, QueriesAreReadAsTheServiceAlwaysDid)
{
    // Only '&' separates parameters, and the text after the last '=' is the value, so "a=1;b=2"
    // gives a the value "2". A repeated pair is kept once. Escapes that cannot be read stay as
    // written, while a surrogate pair in %u form becomes an empty value. The string with a zero
    // byte needs its length given, or it would end at that byte.
    const struct
    {
        const char* target;
        const char* path;
        Pairs params;
    } cases[] = {
        { "/p%20a+th%2f?a=1&b", "/p a+th/", { { "a", "1" }, { "b", "" } } },
        { "/p?&&a=1&&", "/p", { { "a", "1" } } },
        { "/p?=x&y=", "/p", { { "x", "" }, { "y", "" } } },
        { "/p?a==b", "/p", { { "a", "b" } } },
        { "/p?a=1;b=2", "/p", { { "a", "2" } } },
        { "/p?a;b=1", "/p", { { "a;b", "1" } } },
        { "/p?a=%zz&b=%&c=%4&d=%u12", "/p",
            { { "a", "%zz" }, { "b", "%" }, { "c", "%4" }, { "d", "%u12" } } },
        { "/p?a=%u00e9&b=%U00E9&c=%C3%A9", "/p",
            { { "a", "\xC3\xA9" }, { "b", "%U00E9" }, { "c", "\xC3\xA9" } } },
        { "/p?a=%uD83D%uDE00", "/p", { { "a", "" } } },
        { "/p?a=+b+&c=%2B", "/p", { { "a", " b " }, { "c", "+" } } },
        { "/p?k%65y=v&k+y=w", "/p", { { "k y", "w" }, { "key", "v" } } },
        { "/p?a=%00z", "/p", { { "a", std::string("\0z", 2) } } },
        { "/p?b=2&a=1&a=0&A=3", "/p", { { "A", "3" }, { "a", "1" }, { "a", "0" }, { "b", "2" } } },
        { "/p?a=1&a=1&a=2", "/p", { { "a", "1" }, { "a", "2" } } },
        { "/p?a=\tb\t", "/p", { { "a", "b" } } },
        { "/p#x?a=1", "/p", {} },
        { "/p?a=1#f&b=3", "/p", { { "a", "1" } } },
        { "/p??a=1", "/p", { { "a", "1" } } },
        { "/p?", "/p", {} },
        { "/api_search_book.php?auth_code=C0de&keywords=linear%20algebra&page=1", "/api_search_book.php",
            { { "auth_code", "C0de" }, { "keywords", "linear algebra" }, { "page", "1" } } },
    };
    for (const auto& c : cases) {
        const auto read = ReadRequestTarget(c.target);
        ASSERT_TRUE(read) << c.target;
        EXPECT_EQ(read->path, c.path) << c.target;
        EXPECT_EQ(PairsOf(*read), c.params) << c.target;
    }
    // A third '?' part is not a target the service reads.
    EXPECT_FALSE(ReadRequestTarget("/p?a=1?b=2"));
}
