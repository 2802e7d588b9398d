#include <gtest/gtest.h>

#include "console/console.h"
#include "solve_harness.h"

using gametest::Attr;
using gametest::Line;
using gametest::Play;
using gametest::Row;
using gametest::Text;
using namespace solvetest;

namespace {

// Cipher M (plain L) stands 7 times over two rows; F is plain E, P plain O.
const std::vector<int> kRow5M = {3, 4, 11}, kRow14M = {2, 3, 7, 8};

void ExpectCells(const platform::Host& h, int row, const std::vector<int>& columns, char ch, int attr) {
    for (int c : columns) {
        EXPECT_EQ(Text(h, row, c, 1)[0], ch) << "row " << row << " column " << c;
        EXPECT_EQ(Attr(h, row, c), attr) << "row " << row << " column " << c;
    }
}

TEST(SolveInput, PlacingFillsEveryCellOfTheCipherLetter) {
    auto r = Encoded(kHello, "key Alt+M\ntype e\n");
    const auto& h = r->host();
    ExpectCells(h, 5, kRow5M, 'E', 3);
    ExpectCells(h, 14, kRow14M, 'E', 3);
    EXPECT_EQ(r->board().solution[0], Line("  EE ,    E  42!"));
    EXPECT_EQ(r->board().solution[3], Line(" EE   EE"));
    EXPECT_EQ(UnusedShown(h, 'E'), ' ');
    EXPECT_EQ(r->board().guess['M' - 'A'], 'E');
    EXPECT_EQ(h.screen.cursorCol, 4);
    EXPECT_EQ(h.Tones(), "");
}

TEST(SolveInput, PlacingALetterAgainMovesItFromItsOldCipherLetter) {
    // T over M, then T over F: the M cells empty, the F cells show T.
    auto r = Encoded(kHello, "key Alt+M\ntype T\nkey Alt+F\ntype T\n");
    const auto& h = r->host();
    ExpectCells(h, 5, kRow5M, ' ', 3);
    ExpectCells(h, 14, kRow14M, ' ', 3);
    ExpectCells(h, 5, {2}, 'T', 3);
    ExpectCells(h, 14, {6}, 'T', 3);
    EXPECT_EQ(UnusedShown(h, 'T'), ' ');
    EXPECT_EQ(r->board().guess['M' - 'A'], ' ');
    EXPECT_EQ(h.Tones(), "");
}

TEST(SolveInput, ReplacingALetterFreesTheOldOne) {
    auto r = Encoded(kHello, "key Alt+M\ntype E\nkey Alt+M\ntype R\n");
    const auto& h = r->host();
    ExpectCells(h, 5, kRow5M, 'R', 3);
    EXPECT_EQ(UnusedShown(h, 'E'), 'E');
    EXPECT_EQ(UnusedShown(h, 'R'), ' ');
    EXPECT_EQ(r->board().unused.find('E') != std::string::npos, true);
}

TEST(SolveInput, ALetterNeverStandsForItself) {
    auto r = Encoded(kHello, "key Alt+M\ntype M\n");
    const auto& h = r->host();
    ExpectCells(h, 5, kRow5M, ' ', 3);
    EXPECT_EQ(UnusedShown(h, 'M'), 'M');
    EXPECT_EQ(h.screen.cursorCol, 3);
    EXPECT_EQ(h.Tones(), "400 1\n");
}

TEST(SolveInput, ErasingClearsOneCipherLetterOnly) {
    struct Case {
        const char* name;
        const char* erase;  // keys after E was put on M (cursor then at row 5, column 4) and O on P
        int cursorAfter;
    };
    const Case cases[] = {
        {"blank", "key Alt+M\nkey code:32\n", 4},
        {"code 255", "key Alt+M\nkey code:255\n", 4},
        {"backspace", "key Alt+M Right Backspace\n", 3},
    };
    for (const auto& c : cases) {
        auto r = Encoded(kHello, std::string("key Alt+M\ntype E\nkey Alt+P\ntype O\n") + c.erase);
        const auto& h = r->host();
        ExpectCells(h, 5, kRow5M, ' ', 3);
        ExpectCells(h, 14, kRow14M, ' ', 3);
        ExpectCells(h, 5, {5, 9}, 'O', 3);
        EXPECT_EQ(UnusedShown(h, 'E'), 'E') << c.name;
        EXPECT_EQ(UnusedShown(h, 'O'), ' ') << c.name;
        EXPECT_EQ(h.screen.cursorCol, c.cursorAfter) << c.name;
        EXPECT_EQ(h.Tones(), "") << c.name;
    }
}

TEST(SolveInput, BackspaceAtColumnOneAdvances) {
    auto r = Encoded(kHello, "type E\nkey Home Backspace\n");
    EXPECT_EQ(Text(r->host(), 5, 1, 1), "E");
    EXPECT_EQ(r->host().screen.cursorCol, 2);
}

TEST(SolveInput, ErasingAfterClearLeavesHintLettersAlone) {
    // Hint on M (plain L), CLEAR, E on F, then blank over F.
    auto r = Encoded(kHello, "key Alt+M F1 F7 Alt+F\ntype E\nkey Alt+F\nkey code:32\n");
    const auto& h = r->host();
    ExpectCells(h, 5, kRow5M, 'L', 11);
    ExpectCells(h, 14, kRow14M, 'L', 11);
    ExpectCells(h, 5, {2}, ' ', 3);
}

// Whether a cell is fixed is the board's own record: the solving keys never read
// the screen back, so a colour painted there changes no rule.
TEST(SolveInput, FixedCellIsTheBoardsRecordNotTheScreen) {
    struct Case {
        const char* keys;
        const char* tones;
        int cursorAfter;
    };
    const Case cases[] = {
        {"type Q\n", "400 1\n", 4},              // another letter: refused, cursor on
        {"type x\n", "", 4},                      // small letters are their capitals
        {"type X\n", "", 4},                      // the letter shown: silently on
        {"key code:32\n", "400 1\n", 4},         // no erasing
        {"type 7\n", "400 1\n", 4},
        {"key Right Backspace\n", "400 1\n", 3},  // Backspace stays on the fixed cell
        {"key F1\n", "", 4},                      // no hint is spent on it
    };
    // Set up step by step to the first wait; then `prepare` marks or paints one cell.
    auto run = [](const std::string& keys, auto prepare) {
        auto r = Compose(kHello, "key Right Right\n" + keys);
        auto& g = r->b.g;
        g.puzzle.CipherKey = kShiftKey;
        Next next = game::EncodeMessage(g);
        while (next != Next::SolveWait) next = game::RunStep(g, next);
        prepare(g);
        r->ended = Drive(g, Next::SolveWait);
        return r;
    };
    for (const auto& c : cases) {
        // Fixed in the board, and drawn as HINT draws a fixed letter.
        auto r = run(c.keys, [](game::Game& g) {
            g.puzzle.board.fixed[0][2] = 'X';
            console::SetColors(g.con, game::kFixedColor, 0);
            console::PutTextAt(g.con, 5, 3, "X");
        });
        const auto& h = r->host();
        EXPECT_EQ(h.Tones(), c.tones) << c.keys;
        EXPECT_EQ(h.screen.cursorCol, c.cursorAfter) << c.keys;
        EXPECT_EQ(Text(h, 5, 3, 2), "X ") << c.keys;
        EXPECT_EQ(r->p().HintCount, 0) << c.keys;
        EXPECT_EQ(r->board().guess, std::string(26, ' ')) << c.keys;
    }
    // Painted in the fixed colour on screen alone: an ordinary cell, which takes a letter.
    auto r = run("type Q\n", [](game::Game& g) {
        console::SetColors(g.con, game::kFixedColor, 0);
        console::PutTextAt(g.con, 5, 3, "X");
    });
    EXPECT_EQ(r->host().Tones(), "");
    EXPECT_EQ(Text(r->host(), 5, 3, 1), "Q");
    EXPECT_EQ(r->board().guess['M' - 'A'], 'Q');
}

TEST(SolveInput, KeysThatPlaceNothingAdvance) {
    struct Case {
        const char* keys;
        int column;  // where the key is pressed
    };
    const Case cases[] = {
        {"type 4\n", 1}, {"type ,\n", 1}, {"key Esc\n", 1},  // on a letter cell
        {"type A\n", 6}, {"type A\n", 7},                    // a letter over punctuation or a blank
    };
    for (const auto& c : cases) {
        std::string script;
        for (int i = 1; i < c.column; ++i) script += "key Right\n";
        auto r = Encoded(kHello, script + c.keys);
        const auto& h = r->host();
        EXPECT_EQ(h.screen.cursorCol, c.column + 1) << c.keys << c.column;
        EXPECT_EQ(Row(h, 5), Line("     ,       42!")) << c.keys << c.column;
        EXPECT_EQ(r->board().guess, std::string(26, ' '));
        EXPECT_EQ(h.Tones(), "") << c.keys;
    }
}

TEST(SolveInput, AHintedLetterCannotBePlacedElsewhere) {
    auto r = Encoded(kHello, "key Alt+M F1 Alt+P\ntype L\n");
    const auto& h = r->host();
    EXPECT_EQ(h.Tones(), "400 1\n");
    EXPECT_EQ(Text(h, 5, 5, 1), " ");
    EXPECT_EQ(h.screen.cursorCol, 5);
    EXPECT_EQ(r->board().locked['L' - 'A'], '*');
}

TEST(SolveInput, CursorWrapsOverTheFourSolutionRows) {
    struct Case {
        const char* keys;
        int row, column;
    };
    const Case cases[] = {
        {"key Up\n", 14, 1},
        {"key Left\n", 14, gametest::W()},
        {"key Down Down Down Down\n", 5, 1},
        {"key Down Down Down End\n", 14, 5},       // End: the last word of the cryptogram
        {"key Enter Enter Enter Enter\n", 5, 1},
        {"key Down Right Right Right Enter\n", 11, 1},
        {"key Tab Tab\n", 5, 14},
        {"key Tab Tab Tab\n", 14, 1},
        {"key Tab Tab Tab Tab Tab\n", 5, 1},
        {"key Ctrl+Right Shift+Tab\n", 5, 1},
        {"key Ctrl+Left\n", 14, 5},
        {"key Alt+E\n", 5, 12},
        {"key Alt+B\n", 14, 1},                  // the only cipher B is on row 15
        {"key Alt+F\n", 5, 2},
    };
    for (const auto& c : cases) {
        auto r = Encoded({"HELLO, WORLD 42!", "", "", "ALL WELL"}, c.keys);
        EXPECT_EQ(r->host().screen.cursorRow, c.row) << c.keys;
        EXPECT_EQ(r->host().screen.cursorCol, c.column) << c.keys;
    }
}

TEST(SolveInput, RightFromTheLastCellWrapsToTheFirst) {
    std::string script = "key Up";
    for (int i = 1; i < gametest::W(); ++i) script += " Right";
    auto r = Encoded(kHello, script + "\ndump\nkey Right\n");
    EXPECT_NE(r->host().Dumps().find("cursor 14 " + std::to_string(gametest::W()) + " on"), std::string::npos);
    EXPECT_EQ(r->host().screen.cursorRow, 5);
    EXPECT_EQ(r->host().screen.cursorCol, 1);
}

TEST(SolveInput, JumpToALetterTheCryptogramLacksSoundsTheErrorTone) {
    auto r = Encoded(kHello, "key Right Right Alt+Q\n");
    EXPECT_EQ(r->host().Tones(), "400 1\n");
    EXPECT_EQ(r->host().screen.cursorCol, 3);
}

TEST(SolveInput, WordJumpOnAnEmptyMessageLeavesForAFreshComposeScreen) {
    for (const char* key : {"Tab", "End", "Shift+Tab", "Ctrl+Left", "Ctrl+Right"}) {
        auto h = Play(std::string("key F5 ") + key + "\n");
        EXPECT_NE(Row(*h, 3).find("ENTER MESSAGE OR CRYPTOGRAM"), std::string::npos) << key;
        EXPECT_EQ(h->screen.cursorRow, 6) << key;
        EXPECT_EQ(Row(*h, 5), Line("")) << key;
    }
}

TEST(SolveInput, EditReturnsATypedCryptogramToComposeMode) {
    auto h = Play("type IFMMP\nkey F5 F10\n");
    EXPECT_NE(Row(*h, 3).find("ENTER MESSAGE OR CRYPTOGRAM"), std::string::npos);
    EXPECT_EQ(Row(*h, 6), Line("IFMMP"));
    EXPECT_EQ(Row(*h, 5), Line(""));
    EXPECT_EQ(Attr(*h, 6, 1), 2);
    // On an encoded puzzle EDIT does nothing.
    auto r = Encoded(kHello, "key F10\n");
    EXPECT_EQ(r->ended, Next::SolveWait);
    EXPECT_FALSE(r->p().ResumeAfterEdit);
}

TEST(SolveInput, QuitDropsThePuzzle) {
    auto h = Play("type IFMMP\nkey F5\ntype H\nkey F2\n");
    EXPECT_EQ(Row(*h, 6), Line(""));
    EXPECT_EQ(Row(*h, 5), Line(""));
    EXPECT_EQ(h->screen.cursorRow, 6);
}

TEST(SolveInput, SoundOnlySilencesTheTick) {
    auto r = Encoded(kHello, "dump\nkey F5\ndump\nwait 1.5\n");
    const auto& dumps = r->host().Dumps();
    const auto half = dumps.size() / 2;
    EXPECT_EQ(dumps.substr(0, half), dumps.substr(half));
    EXPECT_FALSE(r->solve().SoundOn);
    EXPECT_EQ(r->host().Tones(), "2000 0\n");
}

TEST(SolveInput, OtherExtendedKeysDoNothing) {
    auto r = Encoded(kHello, "key Right\ndump\nkey F4 F8 Ins Del PgUp PgDn Alt+F4 scan:120\ndump\n");
    const auto& dumps = r->host().Dumps();
    const auto half = dumps.size() / 2;
    EXPECT_EQ(dumps.substr(0, half), dumps.substr(half));
    EXPECT_EQ(r->ended, Next::SolveWait);
}

}  // namespace
