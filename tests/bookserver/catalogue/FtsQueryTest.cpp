// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bookserver/catalogue/FtsQuery.h"

#include <gtest/gtest.h>

#include <string>

using folioquest::BuildFtsQuery;

// Pins down the query text BuildFtsQuery makes from typed keywords. Input is split into words at
// spaces and punctuation, each word is put in quotes, and words of three or more characters get a
// trailing * so that they match as prefixes. The later tests cover the limits on the number and
// size of words, and the optional predicate that takes the * off common words.
TEST(FtsQuery, EveryWordBecomesAQuotedToken)
{
    const struct
    {
        std::string keywords;
        std::string expected;
    } cases[] = {
        { "algebra", "\"algebra\"*" },
        { "  Linear   Algebra ", "\"Linear\"* \"Algebra\"*" },
        { "C programming", "\"C\" \"programming\"*" }, // short words stand for themselves
        { "introduction to", "\"introduction\"* \"to\"" },
        { "O'Hallaron", "\"O\" \"Hallaron\"*" },
        { "G\xC3\xB6"
          "del",
            "\"G\xC3\xB6"
            "del\"*" },
        // Query syntax is only ever text inside quotes.
        { "a OR b NOT c", "\"a\" \"OR\" \"b\" \"NOT\"* \"c\"" },
        { "NEAR(x y, 2)", "\"NEAR\"* \"x\" \"y\" \"2\"" },
        { "title:calculus", "\"title\"* \"calculus\"*" },
        { "\"unbalanced", "\"unbalanced\"*" },
        { "* ^ - -- + ( ) : \"", "" },
        { "", "" },
        { "\xFF\xFE", "\"\xEF\xBF\xBD\xEF\xBF\xBD\"*" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(BuildFtsQuery(c.keywords), c.expected) << c.keywords;
}

TEST(FtsQuery, BoundsTokenCountAndLength)
{
    std::string many;
    for (int i = 0; i < 100; ++i)
        many += "word" + std::to_string(i) + " ";
    const std::string query = BuildFtsQuery(many);
    // Counting starts at word0, so word15 is the sixteenth word and the last one kept.
    EXPECT_NE(query.find("\"word15\"*"), std::string::npos);
    EXPECT_EQ(query.find("word16"), std::string::npos);

    const std::string longWord(100'000, 'x');
    EXPECT_EQ(BuildFtsQuery(longWord), "\"" + std::string(folioquest::kMaxTokenBytes, 'x') + "\"*");

    // Cutting a long word never splits a character.
    std::string accented;
    for (int i = 0; i < 40; ++i)
        accented += "\xC3\xA9";
    // Each accented letter takes two bytes, so the single x in front makes the byte limit fall
    // inside a letter. The expected token drops that half letter and ends one byte under the
    // limit.
    const std::string cut = BuildFtsQuery("x" + accented);
    EXPECT_EQ(cut, "\"x" + accented.substr(0, folioquest::kMaxTokenBytes - 2) + "\"*");
}

TEST(FtsQuery, CommonWordsAreMatchedWhole)
{
    const auto common = [](std::string_view word) { return word == "edition" || word == "introduction"; };
    // The predicate knows only lower-case words, so EDITION has to be folded before it is asked,
    // while the query keeps the typed case.
    EXPECT_EQ(BuildFtsQuery("Genetics Third EDITION", common), "\"Genetics\"* \"Third\"* \"EDITION\"");
    EXPECT_EQ(BuildFtsQuery("intro", common), "\"intro\"*");
}
