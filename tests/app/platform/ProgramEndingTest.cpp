// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// What a stop request does at each moment of the window's life, and who may still be asked.
#include "app/platform/ProgramEnding.h"

#include <gtest/gtest.h>

namespace {

enum class Moment { Starting, Running, Exiting };

struct StopCase
{
    Moment moment;
    CProgramEnding::Step step;
};

const StopCase kStopCases[] = {
    // Before the list was read there is nothing to keep, and nothing to save over.
    { Moment::Starting, CProgramEnding::Step::EndAtOnce },
    { Moment::Running, CProgramEnding::Step::FinishExit },
    // The exit already saved (or is telling why it could not): no second save.
    { Moment::Exiting, CProgramEnding::Step::None },
};

CProgramEnding At(Moment moment)
{
    CProgramEnding ending;
    if (moment != Moment::Starting)
        ending.ListLoaded();
    if (moment == Moment::Exiting)
        ending.Begin();
    return ending;
}

} // namespace

TEST(ProgramEndingTest, AStopRequestEndsFromWhereTheWindowIs)
{
    for (const StopCase& c : kStopCases) {
        SCOPED_TRACE(int(c.moment));
        CProgramEnding ending = At(c.moment);
        EXPECT_EQ(ending.CanAsk(), c.moment != Moment::Exiting);
        EXPECT_EQ(ending.StopRequested(), c.step);
        // Whatever is left to do, nobody is there to answer a box any more, and the window is ending
        // unless its own exit is still to run.
        EXPECT_TRUE(ending.IsUnattended());
        EXPECT_FALSE(ending.CanAsk());
        EXPECT_EQ(ending.IsEnding(), c.step != CProgramEnding::Step::FinishExit);
    }
}

TEST(ProgramEndingTest, ASecondStopRequestAfterTheExitBeganDoesNothingMore)
{
    CProgramEnding ending = At(Moment::Running);
    ASSERT_EQ(ending.StopRequested(), CProgramEnding::Step::FinishExit);
    ending.Begin();
    EXPECT_EQ(ending.StopRequested(), CProgramEnding::Step::None);
    EXPECT_TRUE(ending.IsEnding());
}
