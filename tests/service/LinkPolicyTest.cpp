// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// The one link policy: which addresses may be opened or fetched, and how tolerantly they are read.
#include "service/LinkPolicy.h"

#include <gtest/gtest.h>

using namespace folioquest;

namespace {

struct LinkCase
{
    const char* pszText;
    const char* pszAddress; // null: refused
};

const LinkCase kCases[] = {
    // Web addresses as they stand.
    { "http://north.example/buy/1", "http://north.example/buy/1" },
    { "https://south.example/buy?isbn=9780000000001&store=2#top",
        "https://south.example/buy?isbn=9780000000001&store=2#top" },
    { "HTTPS://Shop.Example/A", "https://Shop.Example/A" },
    { "  http://shop.example/a \n", "http://shop.example/a" },
    { "http://user@shop.example:8080/a%20b", "http://user@shop.example:8080/a%20b" },
    { "http://[::1]:8480/x", "http://[::1]:8480/x" },
    // What a strict parser refuses is encoded, not a reason to do nothing.
    { "http://shop.example/a book", "http://shop.example/a%20book" },
    { "http://shop.example/p?q=a|b", "http://shop.example/p?q=a%7Cb" },
    { "http://shop.example/{id}", "http://shop.example/%7Bid%7D" },
    { "http://shop.example/100%", "http://shop.example/100%25" },
    { "http://shop.example/%zz%4", "http://shop.example/%25zz%254" },
    { "http://shop.example/a#b#c", "http://shop.example/a#b%23c" },
    { "http://shop.example/\xC3\xA9t\xC3\xA9", "http://shop.example/%C3%A9t%C3%A9" },
    { "http://shop.example/\"<x>\"^`\\", "http://shop.example/%22%3Cx%3E%22%5E%60%5C" },
    // Anything but a web address with a host is refused.
    { "", nullptr },
    { "   ", nullptr },
    { "javascript:alert(1)", nullptr },
    { "file:///etc/passwd", nullptr },
    { "mailto:shop@example.com", nullptr },
    { "ftp://shop.example/x", nullptr },
    { "shop.example/x", nullptr },
    { "http:/shop.example", nullptr },
    { "http://", nullptr },
    { "http:///path", nullptr },
    { "http://:8080/x", nullptr },
    { "http://bad host/x", nullptr },
    { "http://shop|example/x", nullptr },
    { "httpx://shop.example", nullptr },
};

TEST(LinkPolicy, WebAddresses)
{
    for (const LinkCase& c : kCases) {
        const std::optional<std::string> address = WebAddress(c.pszText);
        if (c.pszAddress == nullptr) {
            EXPECT_EQ(address, std::nullopt) << c.pszText;
        } else {
            EXPECT_EQ(address, std::optional<std::string>(c.pszAddress)) << c.pszText;
        }
    }
}

TEST(LinkPolicy, AnAddressItAcceptedStaysAsItIs)
{
    for (const LinkCase& c : kCases) {
        if (c.pszAddress != nullptr) {
            EXPECT_EQ(WebAddress(c.pszAddress), std::optional<std::string>(c.pszAddress)) << c.pszAddress;
        }
    }
}

} // namespace
