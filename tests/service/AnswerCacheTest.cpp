// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/AnswerCache.h"

#include <gtest/gtest.h>

#include <string>

TEST(AnswerCache, KeepsTheMostRecentlyUsedAnswers)
{
    folioquest::CAnswerCache<std::string> cache(2);
    cache.Store("a", "1");
    cache.Store("b", "2");
    EXPECT_EQ(cache.Find("a"), "1"); // "a" is now the most recent
    cache.Store("c", "3"); // so "b" goes
    EXPECT_EQ(cache.Find("a"), "1");
    EXPECT_FALSE(cache.Find("b"));
    EXPECT_EQ(cache.Find("c"), "3");
    cache.Store("a", "4"); // a newer answer takes the old one's place
    EXPECT_EQ(cache.Find("a"), "4");
    EXPECT_EQ(cache.Find("c"), "3");

    folioquest::CAnswerCache<std::string> off(0);
    off.Store("a", "1");
    EXPECT_FALSE(off.Find("a"));
}
