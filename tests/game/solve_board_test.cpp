#include <gtest/gtest.h>

#include "solve_harness.h"

using gametest::Attr;
using gametest::Line;
using gametest::Play;
using gametest::Row;
using gametest::Text;
using namespace solvetest;

namespace {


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
