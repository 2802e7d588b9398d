#include <gtest/gtest.h>

#include "game/format_time.h"

TEST(FormatTime, MinutesRightAlignedSecondsPadded) {
    const struct {
        long long seconds;
        const char* shown;
    } cases[] = {{0, " 0:00"}, {425, " 7:05"}, {754, "12:34"}, {3599, "59:59"}, {6000, "00:00"}, {-5, " 0:00"}};
    for (const auto& c : cases) EXPECT_EQ(game::FormatTime(c.seconds), c.shown) << c.seconds;
}

// A count as every number is printed: the sign's place (a blank, or "-"), the digits, a blank.
TEST(NumberText, ASignPlaceBeforeAndABlankAfter) {
    const struct {
        long long n;
        const char* shown;
    } cases[] = {{2, " 2 "}, {0, " 0 "}, {53, " 53 "}, {-5, "-5 "}, {32766, " 32766 "}};
    for (const auto& c : cases) EXPECT_EQ(game::NumberText(c.n), c.shown) << c.n;
}
