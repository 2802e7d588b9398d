#include <gtest/gtest.h>

#include "game/format_time.h"

TEST(FormatTime, MinutesRightAlignedSecondsPadded) {
    const struct {
        long long seconds;
        const char* shown;
    } cases[] = {{0, " 0:00"}, {425, " 7:05"}, {754, "12:34"}, {3599, "59:59"}, {6000, "00:00"}, {-5, " 0:00"}};
    for (const auto& c : cases) EXPECT_EQ(game::FormatTime(c.seconds), c.shown) << c.seconds;
}
