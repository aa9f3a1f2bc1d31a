// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/SearchResultsReader.h"
#include "service/XmlDocumentLoader.h"
#include "service/XmlShape.h"

#include <tinyxml.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace folioquest;

namespace {

std::string Repeat(const std::string& part, std::size_t times)
{
    std::string text;
    for (std::size_t i = 0; i < times; ++i)
        text += part;
    return text;
}

std::string Nested(std::size_t levels)
{
    return Repeat("<a>", levels) + "x" + Repeat("</a>", levels);
}

// How deep the tree TinyXML built really is (it keeps what it parsed even when it gave up).
std::size_t TreeDepth(const TiXmlNode* node)
{
    std::size_t deepest = 0;
    for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling()) {
        if (child->ToElement())
            deepest = std::max(deepest, 1 + TreeDepth(child));
    }
    return deepest;
}

} // namespace

TEST(XmlLimits, DeepNestingIsUnreadableNotACrash)
{
    // 200,000 nested elements, about 1.4 MB: deep enough to overflow the parser's recursion.
    const std::string document = "<results><m>x</m>" + Nested(200000) + "</results>";
    const SearchResults results = ReadSearchResultsDocument(document);
    EXPECT_FALSE(results.readable);
    EXPECT_TRUE(results.rows.empty());
}

TEST(XmlLimits, NestingLimitIsExact)
{
    EXPECT_EQ(ScanXmlShape(Nested(kMaxXmlNesting)).maxDepth, kMaxXmlNesting);
    EXPECT_TRUE(IsWithinXmlLimits(Nested(kMaxXmlNesting)));
    EXPECT_FALSE(IsWithinXmlLimits(Nested(kMaxXmlNesting + 1)));
    // A self-closed element one level further down counts as a level too.
    EXPECT_FALSE(IsWithinXmlLimits(Repeat("<a>", kMaxXmlNesting) + "<b/>" + Repeat("</a>", kMaxXmlNesting)));
    EXPECT_TRUE(ReadSearchResultsDocument("<results>" + Nested(kMaxXmlNesting - 1) + "</results>").readable);
}

TEST(XmlLimits, ManyAttributesAreUnreadableNotAHang)
{
    auto element = [](std::size_t attributes) {
        std::string text = "<results><m";
        for (std::size_t i = 0; i < attributes; ++i)
            text += " a" + std::to_string(i) + "=''";
        return text + ">x</m></results>";
    };
    EXPECT_TRUE(ReadSearchResultsDocument(element(kMaxXmlAttributes)).readable);
    EXPECT_FALSE(ReadSearchResultsDocument(element(kMaxXmlAttributes + 1)).readable);
    EXPECT_FALSE(ReadSearchResultsDocument(element(200000)).readable);
}

// Documents where a naive count of tags and end tags differs from what the parser sees; the scan
// must never see less nesting than the tree the parser builds.
TEST(XmlLimits, ScanFollowsTheParsersTokens)
{
    const struct
    {
        std::string document;
        bool deep; // the parser itself would nest past the limit
    } cases[] = {
        // A UTF-8 lead byte makes the parser step over the "</" that follows it.
        { Repeat("<a>\xE0</a>", 300), true },
        { Repeat("<a>\xF0</a>", 300), true },
        { Repeat("<a>\xC3</a>", 300), true },
        // A numeric reference runs to the next ';', over anything between.
        { Repeat("<a>&#x</a>x1;", 300), true },
        { Repeat("<a>&#</a>#5;", 300), true },
        // The same inside attribute values hides the closing quote.
        { Repeat("<a v='\xE0'/>'>", 300), true },
        // A byte-order mark after "<" makes an element whose name follows it (found by fuzzing).
        { Repeat("<\xEF\xBF\xBF v>", 300), true },
        { Repeat("<\xEF\xBB\xBF\xEF\xBF\xBEv a='1'>", 300), true },
        // End tags inside comments, CDATA, declarations and unknown nodes do not close anything.
        { Repeat("<a><!--</a>-->", 300), true },
        { Repeat("<a><![CDATA[</a>]]>", 300), true },
        { Repeat("<a><?xml version='</a>'?>", 300), true },
        // Tags that are only text or attribute values open nothing.
        { "<r><!--" + Repeat("<a>", 300) + "--></r>", false },
        { "<r><![CDATA[" + Repeat("<a>", 300) + "]]></r>", false },
        { "<r v='" + Repeat("<a>", 300) + "'/>", false },
        { "<r>" + Repeat("<a/>", 300) + "</r>", false },
        { "<r>" + Repeat("&lt;a>", 300) + "</r>", false },
        { "<r><!DOCTYPE " + Repeat("x", 300) + "><?php <a><a> ?></r>", false },
        { Repeat("<a></a>", 300), false },
    };
    for (const auto& c : cases) {
        const XmlShape shape = ScanXmlShape(c.document, 100000);
        TiXmlDocument doc;
        doc.Parse(c.document.c_str(), nullptr, TIXML_ENCODING_UTF8);
        const std::size_t depth = TreeDepth(&doc);
        EXPECT_GE(shape.maxDepth, depth) << c.document.substr(0, 60);
        EXPECT_EQ(depth > kMaxXmlNesting, c.deep) << c.document.substr(0, 60);
        EXPECT_EQ(IsWithinXmlLimits(c.document), !c.deep) << c.document.substr(0, 60);
    }
}

TEST(XmlLimits, LoadsAsLoadFileDoes)
{
    // Text ends at the first NUL byte; CR LF and lone CR are line feeds.
    EXPECT_TRUE(ReadSearchResultsDocument(std::string("<results><m>x</m></results>\0<<<", 31)).readable);
    EXPECT_FALSE(ReadSearchResultsDocument(std::string("<results><m>x\0</m></results>", 28)).readable);
    EXPECT_EQ(ReadSearchResultsDocument("<results>\r<m>a\r\n\rb</m>\r\n</results>").messageRow, "a b");
    // A UTF-8 lead byte cut off by the end of the text.
    EXPECT_FALSE(ReadSearchResultsDocument("<results><m>x\xF0").readable);
}
