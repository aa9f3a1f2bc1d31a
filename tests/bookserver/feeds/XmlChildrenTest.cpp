// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// A feed item's fields read in one pass over its text: the children of the record, and their text and
// attributes decoded as TinyXML decodes them.
#include "bookserver/feeds/XmlChildren.h"

#include <gtest/gtest.h>

using namespace folioquest;

// Checks the two steps by which a record's text becomes field values. ChildElements splits the
// record into its direct children, leaving their attributes and content as raw text, and gives no
// value when the markup is broken. ElementText and AttributeValue then decode such raw text, and
// give no value for text they cannot decode.
TEST(XmlChildren, TheChildrenOfARecord)
{
    // The quoted '>', the "<x>" inside a comment and the processing instruction must not be taken
    // for markup of a child, which leaves three children. The nested g:price stays raw in its
    // parent's content.
    const auto children = ChildElements("<item a='>'>\n <g:id>1</g:id><!-- <x> --><link href=\"h\"/>"
                                        "<g:shipping><g:price>2 USD</g:price></g:shipping><?pi ?></item>\n");
    ASSERT_TRUE(children);
    ASSERT_EQ(children->size(), 3u);
    EXPECT_EQ((*children)[0].name, "g:id");
    EXPECT_EQ((*children)[0].content, "1");
    EXPECT_EQ((*children)[1].name, "link");
    EXPECT_EQ((*children)[1].attributes, " href=\"h\"");
    EXPECT_EQ((*children)[1].content, "");
    EXPECT_EQ((*children)[2].content, "<g:price>2 USD</g:price>");
    EXPECT_EQ(ChildElements("<item/>")->size(), 0u);

    for (const char* bad : { "", "text", "<item>", "<item><a></item>", "<item></a>", "<item><a></a>",
             "<item></item>tail", "x<item></item>", "<item><!-- open</item>", "<item><a b=\"></a></item>",
             "<item><!DOCTYPE x></item>", "<item/>tail", "<item><`link/></item>", "<item><1a/></item>",
             "<item><a`b></a`b></item>" })
        EXPECT_FALSE(ChildElements(bad)) << bad;
}

TEST(XmlChildren, TextAndAttributesDecoded)
{
    // An empty string is a valid result; std::nullopt means undecodable. Runs of white space
    // shrink to one space outside CDATA and stay inside it, where line ends become "\n". A byte
    // order mark is dropped at the start of the text and kept at its end.
    const struct
    {
        const char* content;
        std::optional<std::string> text;
    } cases[] = {
        { "  12.00   USD \n", "12.00 USD" },
        { "Q&amp;A &lt;b&gt; &quot;x&quot; &apos;y&apos;", "Q&A <b> \"x\" 'y'" },
        { "G&#246;del &#xE9;t&#x1F4D6;",
            "G\xC3\xB6"
            "del \xC3\xA9t\xF0\x9F\x93\x96" },
        { "<![CDATA[ a  <b> & ]]>!", " a  <b> & !" },
        { "a<!-- c -->b<i>c</i> d", "abc d" },
        { "", "" },
        { "&nbsp;", std::nullopt },
        { "a & b", std::nullopt },
        { "&#0;", std::nullopt },
        { "&#xD800;", std::nullopt },
        { "&#x110000;", std::nullopt },
        { "&#;", std::nullopt },
        { "<![CDATA[ open", std::nullopt },
        { "<![CDATA[a\r\nb\rc]]>", "a\nb\nc" },
        { "B\v-1", std::nullopt },
        { "  \xEF\xBB\xBF"
          "12.00\n  USD ",
            "12.00 USD" },
        { "12\xEF\xBB\xBF", "12\xEF\xBB\xBF" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ElementText(c.content), c.text) << c.content;

    EXPECT_EQ(AttributeValue(" rel='alternate' href=\"https://a.example/?a=1&amp;b=2\"", "href"),
        "https://a.example/?a=1&b=2");
    // A missing attribute, a bad entity and an unquoted value all give the same empty optional.
    EXPECT_EQ(AttributeValue(" rel='alternate'", "href"), std::nullopt);
    EXPECT_EQ(AttributeValue(" href=\"&bad;\"", "href"), std::nullopt);
    EXPECT_EQ(AttributeValue(" href=unquoted", "href"), std::nullopt);
}
