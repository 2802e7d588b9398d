/*
 * Runs a key script through Play, then compares rows, spans and colour attributes of the screen it
 * leaves, counting rows and columns from 1. One test sends no keys and checks the frame, title,
 * legend and cursor; the other types text and leaves with F2. Widths come from the edition chosen
 * at start-up, so most expectations serve 40 and 80 columns alike, and the legend has separate
 * texts for each.
 */
#include <gtest/gtest.h>

#include "game_harness.h"

using gametest::Attr;
using gametest::Play;
using gametest::Row;
using gametest::Text;

namespace {

TEST(ComposeScreen, FrameTitleAndLegendStandWhereTheyBelong) {
    auto h = Play("");
    const std::string bar = "\xB3";
    // Row gives the full screen width, so composeTitle has to fill Cols() - 2 characters, padding
    // included, to meet both bars.
    EXPECT_EQ(Row(*h, 3), bar + std::string(gametest::Ed().frame.composeTitle) + bar);
    EXPECT_EQ(Row(*h, 2).front(), '\xD5');
    EXPECT_EQ(Row(*h, 2).back(), '\xB8');
    EXPECT_EQ(Row(*h, 2).substr(1, gametest::Cols() - 2), std::string(gametest::Cols() - 2, '\xCD'));
    EXPECT_EQ(Row(*h, 4), "\xC0" + std::string(gametest::Cols() - 2, '\xC4') + "\xD9");
    EXPECT_EQ(Row(*h, 16), "\xDA" + std::string(gametest::Cols() - 2, '\xC4') + "\xBF");
    EXPECT_EQ(Row(*h, 17), bar + std::string(gametest::Cols() - 2, ' ') + bar);
    const int divider = gametest::Is80() ? 40 : 20;
    EXPECT_EQ(Text(*h, 18, divider, 1), "\xCB");
    EXPECT_EQ(Text(*h, 18, 1, 1), "\xD4");
    EXPECT_EQ(Text(*h, 18, gametest::W(), 1), "\xBE");
    for (int row = 19; row <= 23; ++row) {
        EXPECT_EQ(Text(*h, row, divider, 1), "\xBA");
        EXPECT_EQ(Attr(*h, row, divider), 6);
    }
    if (gametest::Is80()) {
        EXPECT_EQ(Text(*h, 19, 6, 30), "           F1   F2  <- EXIT   ");
        EXPECT_EQ(Text(*h, 20, 6, 28), "ENCODE ->  F3   F4  <- FILE ");
        EXPECT_EQ(Text(*h, 21, 6, 28), " SOLVE ->  F5   F6          ");
        // No file open: ten blanks stand for the READ label.
        EXPECT_EQ(Text(*h, 22, 6, 31), " CLEAR ->  F7   F8             ");
        EXPECT_EQ(Text(*h, 23, 15, 11), "  F9  F10  ");
    } else {
        EXPECT_EQ(Text(*h, 19, 1, 18), "       F1  F2 EXIT");
        EXPECT_EQ(Text(*h, 20, 1, 18), "ENCODE F3  F4 FILE");
        // These nineteen characters stop just short of the divider at column 20.
        EXPECT_EQ(Text(*h, 22, 1, 19), " CLEAR F7  F8      ");
        EXPECT_EQ(Text(*h, 23, 7, 8), " F9 F10 ");
    }
    // Labels brown, key names cyan, the message area green.
    EXPECT_EQ(Attr(*h, 20, gametest::Ed().frame.legendLeftColumn), 6);
    EXPECT_EQ(Attr(*h, 20, gametest::Ed().frame.legendKeyColumn + 2), 3);
    EXPECT_EQ(Attr(*h, 20, gametest::Ed().frame.legendRightColumn), 6);
    EXPECT_EQ(Attr(*h, 6, 1), 2);
    EXPECT_EQ(Attr(*h, 25, 1), 2);
    EXPECT_EQ(h->screen.cursorRow, 6);
    EXPECT_EQ(h->screen.cursorCol, 1);
    EXPECT_TRUE(h->screen.cursorVisible);
}

TEST(ComposeScreen, ExitLeavesABlankWhiteOnBlackScreen) {
    // HELLO is typed first so that F2 has text to wipe.
    auto h = Play("type HELLO\nkey F2\n");
    for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(Row(*h, row), std::string(gametest::Cols(), ' '));
        EXPECT_EQ(Attr(*h, row, 1), 7);
    }
}

}  // namespace
