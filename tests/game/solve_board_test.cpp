#include <gtest/gtest.h>

#include "solve_harness.h"

using gametest::Attr;
using gametest::Line;
using gametest::Play;
using gametest::Row;
using gametest::Text;
using namespace solvetest;

namespace {


TEST(SolveBoard, EncodedPuzzleIsLaidOutOverTheComposeFrame) {
    auto r = Encoded(kHello, "");
    const auto& h = r->host();
    EXPECT_EQ(r->ended, Next::SolveWait);
    const std::string bar = "\xB3";
    EXPECT_EQ(Row(h, 3), gametest::Is80() ? bar + std::string(24, ' ') + "ENTER SOLUTION OVER CRYPTOGRAM" + std::string(24, ' ') + bar
                             : bar + "    TYPE SOLUTION OVER CRYPTOGRAM     " + bar);
    EXPECT_EQ(Attr(h, 3, 10), 6);
    // Digits and punctuation stand in the solution row from the start, letters do not.
    EXPECT_EQ(Row(h, 5), Line("     ,       42!"));
    EXPECT_EQ(Row(h, 6), Line("IFMMP, XPSME 42!"));
    EXPECT_EQ(Row(h, 14), Line(""));
    EXPECT_EQ(Row(h, 15), Line("BMM XFMM"));
    for (int c : {1, 6, 14, 16}) EXPECT_EQ(Attr(h, 5, c), 3) << c;
    EXPECT_EQ(Attr(h, 6, 1), 2);
    for (int row : {7, 10, 13}) EXPECT_EQ(Row(h, row), Line(""));
    // Row 17: label, every letter still unused, the frame's bars.
    if (gametest::Is80()) {
        EXPECT_EQ(Row(h, 17), bar + "    UNUSED LETTERS ->  A B C D E F G H I J K L M N O P Q R S T U V W X Y Z    " + bar);
        EXPECT_EQ(Text(h, 17, 49, 1), "M");
    } else {
        EXPECT_EQ(Row(h, 17), bar + "  UNUSED->ABCDEFGHIJKLMNOPQRSTUVWXYZ  " + bar);
        EXPECT_EQ(Text(h, 17, 24, 1), "M");
    }
    EXPECT_EQ(Attr(h, 17, 2), 6);
    EXPECT_EQ(Attr(h, 17, UnusedColumn('A')), 3);
    // Encoded: HINT and ANSWER offered, EDIT not; no file, so no SAVE.
    if (gametest::Is80()) {
        EXPECT_EQ(Text(h, 19, 6, 27), "  HINT ->  F1   F2  <- QUIT");
        EXPECT_EQ(Text(h, 20, 6, 29), "ANSWER ->  F3   F4           ");
        EXPECT_EQ(Text(h, 21, 6, 29), " SOUND ->  F5   F6           ");
        EXPECT_EQ(Text(h, 22, 6, 29), " CLEAR ->  F7   F8           ");
        EXPECT_EQ(Text(h, 23, 6, 29), " PRINT ->  F9  F10           ");
        EXPECT_EQ(Text(h, 23, 48, 10), "TIME    ->");
    } else {
        EXPECT_EQ(Text(h, 19, 1, 18), "  HINT F1  F2 QUIT");
        EXPECT_EQ(Text(h, 20, 1, 18), "ANSWER F3  F4     ");
        EXPECT_EQ(Text(h, 21, 1, 18), " SOUND F5  F6     ");
        EXPECT_EQ(Text(h, 23, 1, 18), " PRINT F9 F10     ");
        EXPECT_EQ(Text(h, 23, 22, 4), "TIME");
    }
    EXPECT_EQ(Attr(h, 23, gametest::Is80() ? 48 : 22), 6);
    // Before the first tick the clock field is as compose mode left it.
    EXPECT_EQ(Text(h, 23, gametest::Is80() ? 59 : 30, 5), "     ");
    EXPECT_EQ(r->solve().ElapsedSeconds, -1);
    EXPECT_EQ(h.screen.cursorRow, 5);
    EXPECT_EQ(h.screen.cursorCol, 1);
    EXPECT_TRUE(h.screen.cursorVisible);
}

TEST(SolveBoard, TypedCryptogramOffersEditButNoHintOrAnswer) {
    auto h = Play("type IFMMP, XPSME 42!\nkey F5\n");
    EXPECT_EQ(Row(*h, 6), Line("IFMMP, XPSME 42!"));
    EXPECT_EQ(Row(*h, 5), Line("     ,       42!"));
    if (gametest::Is80()) {
        EXPECT_EQ(Text(*h, 19, 6, 9), std::string(9, ' '));
        EXPECT_EQ(Text(*h, 20, 6, 9), std::string(9, ' '));
        EXPECT_EQ(Text(*h, 23, 26, 7), "<- EDIT");
    } else {
        EXPECT_EQ(Text(*h, 19, 1, 6), std::string(6, ' '));
        EXPECT_EQ(Text(*h, 20, 1, 6), std::string(6, ' '));
        EXPECT_EQ(Text(*h, 23, 15, 4), "EDIT");
    }
}

TEST(SolveBoard, HiddenLettersChangeOnlyTheCryptogramRows) {
    auto h = Play("type IFMMP, XPSME 42!\nkey Alt+F5\ntype H\n");
    EXPECT_EQ(Row(*h, 6), Line("_____, _____ 42!"));
    EXPECT_EQ(Row(*h, 5), Line("H    ,       42!"));
    // Placing works on the message line itself: both I cells show H.
    auto r = Typed({"IFMMP, XPSME 42!", "", "", "IT"}, "type H\n", true);
    EXPECT_EQ(Row(r->host(), 14), Line("H"));
    EXPECT_EQ(Row(r->host(), 15), Line("__"));
}

TEST(SolveBoard, LineOfDigitsAndPunctuationIsCompleteFromTheStart) {
    auto r = Encoded({"HI", "1984: 42.", "", ""}, "");
    EXPECT_EQ(Row(r->host(), 8), Line("1984: 42."));
    EXPECT_EQ(r->board().solution[1], r->b.g.puzzle.board.answer[1]);
    EXPECT_NE(r->board().solution[0], r->b.g.puzzle.board.answer[0]);
}

TEST(SolveBoard, HintsSurviveClear) {
    // Two hints (on cipher F = plain E and cipher M = plain L), a guess, then CLEAR.
    auto r = Encoded(kHello, "key Right F1 Alt+M F1 Alt+P\ntype O\nkey F7\n");
    const auto& h = r->host();
    EXPECT_EQ(r->p().HintCount, 2);
    EXPECT_EQ(Row(h, 5), Line(" ELL ,    L  42!"));
    EXPECT_EQ(Row(h, 14), Line(" LL  ELL"));
    for (int c : {2, 3, 4, 11}) EXPECT_EQ(Attr(h, 5, c), 11) << c;
    EXPECT_EQ(Attr(h, 5, 5), 3);  // the guess O is gone
    for (char gone : {'E', 'L'}) EXPECT_EQ(UnusedShown(h, gone), ' ') << gone;
    EXPECT_EQ(UnusedShown(h, 'O'), 'O');
    EXPECT_EQ(r->board().locked[4], '*');
    EXPECT_EQ(r->board().locked[11], '*');
    EXPECT_EQ(r->board().guess, std::string(26, ' '));
    // One hint left: the label is still offered.
    EXPECT_EQ(Text(h, 19, gametest::Is80() ? 6 : 1, gametest::Is80() ? 9 : 6), gametest::Is80() ? "  HINT ->" : "  HINT");
    EXPECT_EQ(h.screen.cursorRow, 5);
    EXPECT_EQ(h.screen.cursorCol, 1);
}

}  // namespace
