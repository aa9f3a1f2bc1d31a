// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/XmlText.h"
#include "bookserver/answers/Documents.h"
#include "service/SearchResultsReader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using folioquest::EscapeMarkup;
using folioquest::SanitiseUtf8;

TEST(XmlText, KeepsWellFormedTextAndReplacesTheRest)
{
    const std::string fffd = "\xEF\xBF\xBD";
    const struct
    {
        std::string input;
        std::string expected;
    } cases[] = {
        { "plain ascii", "plain ascii" },
        { "G\xC3\xB6"
          "del \xE2\x82\xAC \xF0\x9F\x93\x9A",
            "G\xC3\xB6"
            "del \xE2\x82\xAC \xF0\x9F\x93\x9A" },
        { "tab\tline\ncr\r", "tab\tline\ncr\r" }, { std::string("nul\0byte", 8), "nul" + fffd + "byte" },
        { "bell\x07", "bell" + fffd }, { "\xFF\xFE", fffd + fffd }, // bytes that never start a character
        { "\xC3", fffd }, // cut short at the end
        { "\xC3(", fffd + "(" }, // continuation missing
        { "\xC0\xAF", fffd + fffd }, // overlong "/"
        { "\xED\xA0\x80", fffd }, // a UTF-16 surrogate
        { "\xEF\xBF\xBE", fffd }, // U+FFFE is not allowed in XML
        { "\xF4\x90\x80\x80", fffd }, // beyond U+10FFFF
    };
    for (const auto& c : cases)
        EXPECT_EQ(SanitiseUtf8(c.input), c.expected) << c.input;
}

TEST(XmlText, EscapesMarkupCharacters)
{
    EXPECT_EQ(EscapeMarkup("Q&A <b> \"x\" 'y'"), "Q&amp;A &lt;b&gt; &quot;x&quot; &apos;y&apos;");
    EXPECT_EQ(EscapeMarkup("]]>"), "]]&gt;");
}

// Whatever bytes go into a message, the client's own reader loads the document and gets the text back.
TEST(XmlText, AnyBytesMakeADocumentTheClientReads)
{
    std::mt19937 random(20261216);
    for (int round = 0; round < 300; ++round) {
        std::string bytes(random() % 64, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random() % 256);
        const auto read = folioquest::ReadSearchResultsDocument(folioquest::MessageDocument(bytes));
        ASSERT_TRUE(read.readable) << "round " << round;
        ASSERT_TRUE(read.messageRow.has_value());
        EXPECT_TRUE(read.rows.empty());
    }
    const auto read
        = folioquest::ReadSearchResultsDocument(folioquest::MessageDocument("Q&A <tag> \"here\""));
    EXPECT_EQ(read.messageRow, "Q&A <tag> \"here\"");
}
