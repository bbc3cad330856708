// The window loop every windowed shell runs, on SDL's dummy video driver.
#include "engine/sdl/WindowLoop.h"

#include <gtest/gtest.h>

namespace {

TEST(FingerIds, FingersTakeTheLowestFreeIdAndKeepIt) {
    engine::FingerIds ids;
    EXPECT_EQ(ids.press(1001, true), 1) << "the mouse holds 0";
    EXPECT_EQ(ids.press(1002, false), 0);
    EXPECT_EQ(ids.press(1003, false), 2);
    EXPECT_EQ(ids.press(1001, false), 1) << "a finger already down keeps its id";
    EXPECT_EQ(ids.lift(1002), 0);
    EXPECT_EQ(ids.find(1002), -1);
    EXPECT_EQ(ids.lift(1002), -1);
    EXPECT_FALSE(ids.holds(0));
    EXPECT_EQ(ids.press(1004, false), 0) << "a lifted id is free again";
    EXPECT_TRUE(ids.holds(0)) << "the mouse must wait";
    EXPECT_EQ(ids.find(1003), 2);
}

} // namespace
