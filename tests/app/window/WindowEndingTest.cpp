// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// What a stop request does at each moment of the window's life, and who may still be asked.
#include "app/window/WindowEnding.h"

#include <gtest/gtest.h>

namespace {

enum class Moment { Starting, Running, Exiting };

struct StopCase
{
    Moment moment;
    CWindowEnding::Step step;
};

const StopCase kCases[] = {
    // Before the list was read there is nothing to keep, and nothing to save over.
    { Moment::Starting, CWindowEnding::Step::EndAtOnce },
    { Moment::Running, CWindowEnding::Step::FinishExit },
    // The exit already saved (or is telling why it could not): no second save.
    { Moment::Exiting, CWindowEnding::Step::None },
};

CWindowEnding At(Moment moment)
{
    CWindowEnding ending;
    if (moment != Moment::Starting)
        ending.ListLoaded();
    if (moment == Moment::Exiting)
        ending.Begin();
    return ending;
}

} // namespace

TEST(WindowEndingTest, AStopRequestEndsFromWhereTheWindowIs)
{
    for (const StopCase& c : kCases) {
        SCOPED_TRACE(int(c.moment));
        CWindowEnding ending = At(c.moment);
        EXPECT_EQ(ending.CanAsk(), c.moment != Moment::Exiting);
        EXPECT_EQ(ending.StopRequested(), c.step);
        // Whatever is left to do, nobody is there to answer a box any more, and the window is ending
        // unless its own exit is still to run.
        EXPECT_TRUE(ending.IsUnattended());
        EXPECT_FALSE(ending.CanAsk());
        EXPECT_EQ(ending.IsEnding(), c.step != CWindowEnding::Step::FinishExit);
    }
}

TEST(WindowEndingTest, ASecondStopRequestAfterTheExitBeganDoesNothingMore)
{
    CWindowEnding ending = At(Moment::Running);
    ASSERT_EQ(ending.StopRequested(), CWindowEnding::Step::FinishExit);
    ending.Begin();
    EXPECT_EQ(ending.StopRequested(), CWindowEnding::Step::None);
    EXPECT_TRUE(ending.IsEnding());
}
