/*
 * Plays scripted keys in solve mode and checks when a puzzle counts as finished, what a hint costs
 * and reveals, and how the clock runs. Encoded gives a run with a key, which completion, hints and
 * ANSWER need; Typed gives one without. A run stops when its script is used up, and the step it
 * ended on tells the finished state from the solve loop. Elapsed seconds start at -1 and the first
 * tick makes them 0, so a wait of 3.5 seconds shows 0:02.
 */
#include <gtest/gtest.h>

#include "solve_harness.h"

using gametest::Attr;
using gametest::Line;
using gametest::Play;
using gametest::Row;
using gametest::Text;
using namespace solvetest;

namespace {

// Plain H E L O W R D A are cipher I F M P X S E B.
const std::string kSolveAll =
    "key Alt+I\ntype H\nkey Alt+F\ntype E\nkey Alt+M\ntype L\nkey Alt+P\ntype O\n"
    "key Alt+X\ntype W\nkey Alt+S\ntype R\nkey Alt+E\ntype D\nkey Alt+B\ntype A\n";

int ClockColumn() { return gametest::Is80() ? 59 : 30; }
int LeftColumn() { return gametest::Is80() ? 6 : 1; }
int LeftWidth() { return gametest::Is80() ? 9 : 6; }

std::string Banner(const char* with80, const char* with40) { return gametest::Is80() ? with80 : with40; }

// After completion the left labels above PRINT must be gone, HINT on row 19 among them, while
// PRINT and QUIT are still offered.
void ExpectFinishedLegend(const platform::Host& h) {
    for (int row = 19; row <= 22; ++row)
        EXPECT_EQ(Text(h, row, LeftColumn(), LeftWidth()), std::string(static_cast<std::size_t>(LeftWidth()), ' '))
            << row;
    EXPECT_EQ(Text(h, 23, LeftColumn(), LeftWidth()), gametest::Is80() ? " PRINT ->" : " PRINT");
    EXPECT_EQ(Text(h, 19, gametest::Is80() ? 26 : 15, gametest::Is80() ? 7 : 4), gametest::Is80() ? "<- QUIT" : "QUIT");
}

// With no letter to place, the solution equals the answer from the start, so the banner comes
// without a key being pressed.
TEST(SolveCompletion, MessageWithoutLettersIsSolvedBeforeTheFirstTick) {
    for (const auto& lines : {std::vector<std::string>{}, std::vector<std::string>{"1, 2, 3!"}}) {
        auto r = Encoded(lines, "wait 3\n");
        EXPECT_EQ(r->ended, Next::Finished);
        EXPECT_EQ(Text(r->host(), 3, 2, gametest::W() - 2),
                  Banner("**************************** SOLVED WITH NO HINTS ****************************",
                         "******** SOLVED WITH NO HINTS ********"));
        // Still finding the starting value -1 after a wait of three seconds proves that no tick
        // took place.
        EXPECT_EQ(r->solve().ElapsedSeconds, -1);
        EXPECT_EQ(Text(r->host(), 23, ClockColumn(), 5), "     ");
        EXPECT_EQ(r->host().Tones(), "");
    }
}

TEST(SolveCompletion, TypedCryptogramIsNeverReportedSolved) {
    // An empty one: its blank solution equals its blank answer lines, and still it is no puzzle.
    auto empty = Typed({}, "wait 1.5\n");
    EXPECT_EQ(empty->ended, Next::SolveWait);
    EXPECT_EQ(Text(empty->host(), 23, ClockColumn(), 5), " 0:00");
    auto typed = Typed({"IFMMP"}, "type HELLO\nwait 2.5\n");
    EXPECT_EQ(typed->ended, Next::SolveWait);
    EXPECT_EQ(Row(typed->host(), 5), Line("HELLO"));
    EXPECT_EQ(Text(typed->host(), 23, ClockColumn(), 5), " 0:01");
    EXPECT_NE(Text(typed->host(), 3, 2, gametest::W() - 2).find("SOLUTION OVER"), std::string::npos);
}

// ANSWER shows the plain text on screen only. The hint's H and the wrong guess Q remain on the
// board, Q in columns 5 and 9 where cipher P stands.
TEST(SolveCompletion, AnswerShowsThePlainTextFixedAfterHints) {
    auto r = Encoded(kHello, "key Alt+I F1 Alt+P\ntype Q\nkey F3\n");
    const auto& h = r->host();
    EXPECT_EQ(r->ended, Next::Finished);
    EXPECT_TRUE(r->p().AnswerShown);
    EXPECT_EQ(Text(h, 3, 2, gametest::W() - 2),
              Banner("************************** WHY NOT TRY ANOTHER ONE? **************************",
                     "****** WHY NOT TRY ANOTHER ONE? ******"));
    EXPECT_EQ(Row(h, 5), Line("HELLO, WORLD 42!"));
    EXPECT_EQ(Row(h, 14), Line("ALL WELL"));
    for (int row : {5, 8, 11, 14})
        for (int col = 1; col <= gametest::W(); ++col) ASSERT_EQ(Attr(h, row, col), 11) << row << " " << col;
    // The player's own letters stay in the solution lines.
    EXPECT_EQ(r->board().solution[0], Line("H   Q,  Q    42!"));
    EXPECT_EQ(r->p().cursor.line, 0);
    EXPECT_EQ(r->p().cursor.column, 1);
    ExpectFinishedLegend(h);
}

TEST(SolveCompletion, AnswerAndHintNeedAKey) {
    auto r = Typed({"IFMMP"}, "key F3 F1\n");
    EXPECT_EQ(r->ended, Next::SolveWait);
    EXPECT_FALSE(r->p().AnswerShown);
    EXPECT_EQ(r->p().HintCount, 0);
    EXPECT_EQ(Row(r->host(), 5), Line(""));
}

TEST(SolveCompletion, FinishedStateTakesOnlyTheCompletionKeys) {
    auto r = Encoded({}, "dump\ntype HELLO\nkey code:8 F1 F3 F5 F7 F10 Right Alt+A F4\nwait 2\ndump\n");
    const auto& dumps = r->host().Dumps();
    // Dumps holds both screens one after the other, so equal halves mean that no key between them
    // changed the screen.
    EXPECT_EQ(dumps.substr(0, dumps.size() / 2), dumps.substr(dumps.size() / 2));
    EXPECT_EQ(r->ended, Next::Finished);
    EXPECT_TRUE(r->solve().SoundOn);
    EXPECT_EQ(r->host().Tones(), "");
    // F9 prints and waits again; F2 goes back to a fresh compose screen.
    auto quit = Encoded({}, "key F9 F2\n");
    EXPECT_EQ(quit->ended, Next::ComposeKey);
    EXPECT_NE(Row(quit->host(), 3).find("ENTER MESSAGE OR CRYPTOGRAM"), std::string::npos);
}

// A blank message is solved as soon as it is encoded, so the finished legend appears with an empty
// script.
TEST(SolveCompletion, ReadLabelReturnsWhenTheFileHoldsPuzzles) {
    auto r = Compose({}, "");
    r->b.g.file.FileOpen = true;
    r->b.g.file.RecordCount = 3;
    r->b.g.puzzle.CipherKey = kShiftKey;
    Drive(r->b.g, game::EncodeMessage(r->b.g));
    EXPECT_EQ(Text(r->host(), 22, gametest::Is80() ? 26 : 15, gametest::Is80() ? 7 : 4), gametest::Is80() ? "<- READ" : "READ");
    EXPECT_EQ(Attr(r->host(), 22, gametest::Is80() ? 26 : 15), 6);
}

TEST(SolveCompletion, SaveWithoutAFileGoesBackToTheSolveLoop) {
    // Solved: the banner comes again and the finished state with it.
    auto solved = Encoded({}, "key F6\n");
    EXPECT_EQ(solved->ended, Next::Finished);
    EXPECT_EQ(solved->p().cursor.column, 2);
    // After ANSWER the solve loop itself resumes, the clock running, every cell fixed.
    auto answered = Encoded(kHello, "key F3 F6\ntype Q\nwait 1.5\n");
    const auto& h = answered->host();
    EXPECT_EQ(answered->ended, Next::SolveWait);
    EXPECT_EQ(Text(h, 23, ClockColumn(), 5), " 0:00");
    EXPECT_EQ(Row(h, 5), Line("HELLO, WORLD 42!"));
    // The 400 tone is the refused Q; the 2000 pair is the single tick within 1.5 seconds.
    EXPECT_EQ(h.Tones(), "400 1\n2000 1\n2000 0\n");
}

// Typing moves the cursor on, so a second Alt+F goes back to F before the hint. A plain letter
// stands for one cipher letter only: revealing E on F takes it off the M cells in columns 3, 4 and
// 11, and the displaced R returns to the unused letters.
TEST(SolveHints, HintRevealsTheLetterUnderTheCursorAndLocksIt) {
    // E was put on M by the player, R on F; the hint on F reveals E.
    auto r = Encoded(kHello, "key Alt+M\ntype E\nkey Alt+F\ntype R\nkey Alt+F F1\n");
    const auto& h = r->host();
    for (int c : {3, 4, 11}) EXPECT_EQ(Text(h, 5, c, 1), " ") << c;
    EXPECT_EQ(Text(h, 5, 2, 1), "E");
    EXPECT_EQ(Attr(h, 5, 2), 11);
    EXPECT_EQ(Text(h, 14, 6, 1), "E");
    EXPECT_EQ(Attr(h, 14, 6), 11);
    EXPECT_EQ(r->b.g.puzzle.board.hints[0], Line(" E"));
    EXPECT_EQ(r->b.g.puzzle.board.hints[3], Line("     E"));
    // The index is the plain letter, E giving 4, not the cipher letter F.
    EXPECT_EQ(r->board().locked['E' - 'A'], '*');
    EXPECT_EQ(UnusedShown(h, 'E'), ' ');
    EXPECT_EQ(UnusedShown(h, 'R'), 'R');
    EXPECT_EQ(r->p().HintCount, 1);
    EXPECT_EQ(r->p().cursor.column, 3);
    EXPECT_EQ(h.Tones(), "");
}

// Five steps right from column 1 reach the comma in column 6. The hint is counted there, but no
// letter is locked, and the H typed afterwards has the colour 3 of a player's letter.
TEST(SolveHints, HintOnPunctuationIsSpentAndRevealsNothing) {
    auto r = Encoded(kHello, "key Right Right Right Right Right F1 Alt+I\ntype H\n");
    const auto& h = r->host();
    EXPECT_EQ(r->p().HintCount, 1);
    EXPECT_EQ(Text(h, 5, 1, 6), "H    ,");
    EXPECT_EQ(Attr(h, 5, 1), 3);
    EXPECT_EQ(r->board().locked, std::string(26, ' '));
    EXPECT_EQ(r->p().cursor.column, 2);
}

// Alt+P lands on column 5, and two steps right reach the blank in column 7. F1 still moves the
// cursor on to 8.
TEST(SolveHints, HintOnABlankCellCostsNothing) {
    auto r = Encoded(kHello, "key Alt+P Right Right F1\n");
    EXPECT_EQ(r->p().HintCount, 0);
    EXPECT_EQ(r->p().cursor.column, 8);
}

// Three hints are the limit. The fourth, on cipher P in column 5, leaves the cell blank, yet the
// cursor moves on as after a granted one.
TEST(SolveHints, FourthHintBeepsAndRevealsNothing) {
    auto r = Encoded(kHello, "key Alt+I F1 Alt+F F1 Alt+M F1 Alt+P F1\n");
    const auto& h = r->host();
    EXPECT_EQ(r->p().HintCount, 3);
    EXPECT_EQ(h.Tones(), "800 4\n");
    EXPECT_EQ(Text(h, 5, 5, 1), " ");
    EXPECT_EQ(r->p().cursor.column, 6);
    // The label went with the third hint.
    EXPECT_EQ(Text(h, 19, LeftColumn(), LeftWidth()), std::string(static_cast<std::size_t>(LeftWidth()), ' '));
    EXPECT_EQ(r->board().locked.find('O'), std::string::npos);
}

TEST(SolveClock, TicksOncePerSecondWhileWaiting) {
    auto r = Encoded(kHello, "wait 3.5\n");
    const auto& h = r->host();
    EXPECT_EQ(Text(h, 23, ClockColumn(), 5), " 0:02");
    // The clock's first cell is blank while the minutes have one digit, so the colour is read one
    // column further on.
    EXPECT_EQ(Attr(h, 23, ClockColumn() + 1), 3);
    EXPECT_EQ(r->solve().ElapsedSeconds, 2);
    EXPECT_EQ(h.Tones(), "2000 1\n2000 0\n2000 1\n2000 0\n2000 1\n2000 0\n");
    EXPECT_EQ(h.screen.cursorRow, 5);
    EXPECT_EQ(h.screen.cursorCol, 1);
    EXPECT_TRUE(h.screen.cursorVisible);
}

TEST(SolveClock, ShowsMinutesAndSecondsAndWrapsAtOneHundredMinutes) {
    struct Case {
        int before;
        const char* shown;
    };
    // The single tick adds 1 before the time is shown: 424 becomes 425, which is 7 minutes 5
    // seconds. 5999 becomes 6000, a full 100 minutes, of which the last two digits are shown,
    // hence 00:00 with a leading zero.
    for (const Case c : {Case{-1, " 0:00"}, Case{424, " 7:05"}, Case{3598, "59:59"}, Case{5999, "00:00"}}) {
        auto r = Compose(kHello, "wait 1.2\n");
        auto& g = r->b.g;
        g.puzzle.CipherKey = kShiftKey;
        game::EncodeMessage(g);
        // As after EDIT: set-up keeps the clock.
        g.puzzle.ResumeAfterEdit = true;
        g.solve.ElapsedSeconds = c.before;
        Drive(g, Next::SolveBegin);
        EXPECT_EQ(Text(r->host(), 23, ClockColumn(), 5), c.shown) << c.before;
    }
}

// Alt+Q asks for a letter the cryptogram lacks and gives the 400 tone although F5 has turned the
// sound off. The tick that follows leaves only 2000 0; after the second F5 a tick has both parts
// again. Both ticks count, taking the clock from -1 to 1.
TEST(SolveClock, ErrorToneSoundsWithSoundOffAndTheTickDoesNot) {
    auto r = Encoded(kHello, "key F5 Alt+Q\nwait 1.5\nkey F5\nwait 1\n");
    EXPECT_EQ(r->host().Tones(), "400 1\n2000 0\n2000 1\n2000 0\n");
    EXPECT_EQ(Text(r->host(), 23, ClockColumn(), 5), " 0:01");
}

// On the compose screen F5 is SOLVE, not the sound switch. Three ticks reach 0:02 before F10, and
// the wait after solving again adds the fourth.
TEST(SolveClock, EditKeepsTheClockOfATypedCryptogram) {
    auto h = Play("type IFMMP\nkey F5\nwait 3.5\nkey F10\ntype !\nkey F5\nwait 1\n");
    EXPECT_EQ(Row(*h, 6), Line("!FMMP"));  // kept, and edited from its first column
    EXPECT_EQ(Text(*h, 23, ClockColumn(), 5), " 0:03");
    // QUIT and a new SOLVE start it again.
    auto q = Play("type IFMMP\nkey F5\nwait 3.5\nkey F2\ntype IFMMP\nkey F5\nwait 1\n");
    EXPECT_EQ(Text(*q, 23, ClockColumn(), 5), " 0:00");
}

// The first wait gives two ticks and the last one a third, so 0:02 shows that F7 did not restart
// the count.
TEST(SolveClock, ClearKeepsClockAndHints) {
    auto r = Encoded(kHello, "wait 2.5\nkey Alt+I F1 F7\nwait 1\n");
    EXPECT_EQ(r->p().HintCount, 1);
    EXPECT_EQ(Text(r->host(), 23, ClockColumn(), 5), " 0:02");
}

}  // namespace
