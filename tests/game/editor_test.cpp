/*
 * Types key scripts into compose mode and checks where the letters, the cursor and the beeps end
 * up. The message has four lines, on screen rows 6, 9, 12 and 15, and vertical moves go round
 * them. Line pads its text with blanks to the screen width, so a match also proves that nothing
 * else stands on the row. The last two tests drive a Bench by hand, calling EnterComposeMode
 * before ComposeKey, because they set game state between the steps.
 */
#include <gtest/gtest.h>

#include "game/compose/editor.h"
#include "game_harness.h"

using gametest::Attr;
using gametest::Line;
using gametest::Play;
using gametest::Row;

namespace {


std::string Letters(int n, char first = 'A') {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(first + i % 26);
    return s;
}

TEST(Editor, SmallLettersBecomeCapitalsInGreen) {
    auto h = Play("type hello, 42!\n");
    EXPECT_EQ(Row(*h, 6), Line("HELLO, 42!"));
    EXPECT_EQ(Attr(*h, 6, 1), 2);
    EXPECT_EQ(h->screen.cursorCol, 11);
}

TEST(Editor, KeysOutsideTheAcceptedSetAreIgnored) {
    auto h = Play("type A[`{~\nkey Esc code:3 code:26 code:200\ntype B\n");
    EXPECT_EQ(Row(*h, 6), Line("AB"));
    EXPECT_EQ(h->Tones(), "");
}

TEST(Editor, OverwriteWrapsThePartialLastWord) {
    // A line ending in "... WORD" typed past column gametest::W() moves WORD to the next line.
    std::string text = Letters(gametest::W() - 6) + " WORDXY";
    // The text is one character longer than the line. On 80 columns the letters take 1 to 74, the
    // blank 75 and WORDX would end at 80, so Y has no room and the whole word goes down to row 9.
    auto h = Play("type " + text + "\n");
    EXPECT_EQ(Row(*h, 6), Line(Letters(gametest::W() - 6)));
    EXPECT_EQ(Row(*h, 9), Line("WORDXY"));
    EXPECT_EQ(h->screen.cursorRow, 9);
    EXPECT_EQ(h->screen.cursorCol, 7);
    EXPECT_EQ(h->Tones(), "");
}

TEST(Editor, AWordFillingTheLineIsSplit) {
    auto h = Play("type " + Letters(gametest::W() + 2) + "\n");
    EXPECT_EQ(Row(*h, 6), Letters(gametest::W()));
    // With no blank to break at, the run is cut at the edge. On 80 columns two letters are left
    // over, C and D, since 80 % 26 is 2.
    EXPECT_EQ(Row(*h, 9), Line(Letters(gametest::W() + 2).substr(gametest::Cols())));
    EXPECT_EQ(h->screen.cursorCol, 3);
}

TEST(Editor, BlankAtTheLastColumnMovesOnWithoutMovingText) {
    // The blank itself falls on the last column, so no word is open there and X starts the next
    // line.
    auto h = Play("type " + Letters(gametest::W() - 1) + " X\n");
    EXPECT_EQ(Row(*h, 6), Line(Letters(gametest::W() - 1)));
    EXPECT_EQ(Row(*h, 9), Line("X"));
}

TEST(Editor, TypingPastTheEndBeepsWhereTextCannotMove) {
    // On row 15, and on a line whose next line holds text.
    const std::string full = Letters(gametest::W() - 1);
    // Up from row 6 goes round to row 15, the last line. Q fills the last column and beeps, the
    // cursor stays, and R replaces Q with a second beep.
    auto last = Play("key Up\ntype " + full + "QR\n");
    EXPECT_EQ(Row(*last, 15), full + "R");
    EXPECT_EQ(last->screen.cursorCol, gametest::W());
    EXPECT_EQ(last->Tones(), "800 4\n800 4\n");

    auto blocked = Play("key Down\ntype NEXT\nkey Home\ntype " + full + "QR\n");
    EXPECT_EQ(Row(*blocked, 6), full + "R");
    EXPECT_EQ(Row(*blocked, 9), Line("NEXT"));
    EXPECT_EQ(blocked->screen.cursorRow, 6);
    EXPECT_EQ(blocked->Tones(), "800 4\n800 4\n");
}

TEST(Editor, InsertShiftsRightAndRefusesAFullLine) {
    auto h = Play("type ACD\nkey Left Left Ins\ntype B\n");
    EXPECT_EQ(Row(*h, 6), Line("ABCD"));
    EXPECT_EQ(h->screen.cursorShape, platform::CursorShape::Insert);

    auto full = Play("type " + Letters(gametest::W()) + "\nkey Home Ins\ntype Z\n");
    EXPECT_EQ(Row(*full, 6), Letters(gametest::W()));
    EXPECT_EQ(full->Tones(), "800 4\n");
}

TEST(Editor, InsertAtTheLastColumnBeepsAndNeverWraps) {
    auto h = Play("key Ins Left\ntype X\n");  // Left from row 6 col 1 goes to row 15, column gametest::W()
    EXPECT_EQ(Row(*h, 15), Line("").substr(0, gametest::Cols() - 1) + "X");
    EXPECT_EQ(h->screen.cursorRow, 15);
    EXPECT_EQ(h->screen.cursorCol, gametest::W());
    EXPECT_EQ(h->Tones(), "800 4\n");
}

TEST(Editor, DelPullsTheLineLeftAndBackspaceOnlyBlanks) {
    auto h = Play("type ABCDEF\nkey Home Del\n");
    EXPECT_EQ(Row(*h, 6), Line("BCDEF"));
    // Left puts the cursor on F in column 6; Backspace then blanks E in column 5 and leaves F
    // where it is, unlike Del.
    auto b = Play("type ABCDEF\nkey Left Backspace\n");
    EXPECT_EQ(Row(*b, 6), Line("ABCD F"));
    EXPECT_EQ(b->screen.cursorCol, 5);
    auto first = Play("key Backspace\ntype X\n");
    EXPECT_EQ(Row(*first, 6), Line("X"));
}

TEST(Editor, CursorMovesWrapAroundTheFourLines) {
    const struct {
        const char* keys;
        int row, column;
    } cases[] = {
        {"key Left", 15, gametest::W()},          {"key Up", 15, 1},   {"key Up Down", 6, 1},
        {"key Down Down Down Down", 6, 1}, {"key Enter Enter", 12, 1},
        {"key Enter Enter Enter Enter", 6, 1}, {"type AB\nkey Ctrl+K", 6, 1},
        {"key Up Left", 12, gametest::W()}, {"key Up Left Right", 15, 1},
    };
    // Sideways moves cross lines too: Up Left goes from row 15, column 1, to the end of row 12,
    // and Right comes back.
    for (const auto& c : cases) {
        auto h = Play(std::string(c.keys) + "\n");
        EXPECT_EQ(h->screen.cursorRow, c.row) << c.keys;
        EXPECT_EQ(h->screen.cursorCol, c.column) << c.keys;
    }
}

TEST(Editor, WordJumps) {
    // Words: ONE at (6,1), TWO at (6,5), THREE at (12,30).
    const std::string setup = "type ONE TWO\nkey Down Down Ctrl+K\ntype " + std::string(29, ' ') + "THREE\nkey Home\n";
    // Jumps land on the first letter of a word and go round the message: a third Tab returns from
    // THREE to ONE, and Shift+Tab on ONE goes back to THREE.
    const struct {
        const char* keys;
        int row, column;
    } cases[] = {
        {"key End", 12, 30},       {"key Tab", 6, 5},           {"key Tab Tab", 12, 30},
        {"key Tab Tab Tab", 6, 1}, {"key Ctrl+Right", 6, 5},    {"key Shift+Tab", 12, 30},
        {"key Tab Ctrl+Left", 6, 1},
    };
    for (const auto& c : cases) {
        auto h = Play(setup + c.keys + "\n");
        EXPECT_EQ(h->screen.cursorRow, c.row) << c.keys;
        EXPECT_EQ(h->screen.cursorCol, c.column) << c.keys;
    }
}

TEST(Editor, WordJumpsOnAnEmptyMessageStartComposeAfresh) {
    for (const char* key : {"Tab", "Shift+Tab", "Ctrl+Left", "Ctrl+Right", "End"}) {
        // The typed blanks move the cursor; the fresh compose screen puts it back home.
        auto h = Play(std::string("type    \nkey Down\nkey ") + key + "\n");
        // Down left the cursor on row 9, so a jump that did nothing would fail here.
        EXPECT_EQ(h->screen.cursorRow, 6) << key;
        EXPECT_EQ(h->screen.cursorCol, 1) << key;
    }
}

TEST(Editor, BottomLineMessageGoesAtTheNextKey) {
    gametest::Bench b("type X\n");
    game::EnterComposeMode(b.g);
    console::PutTextAt(b.g.con, 25, 1, "SOMETHING");
    // PutTextAt only draws, so the flag that makes ComposeKey clear row 25 is set by hand.
    b.g.compose.BottomLineMessage = true;
    game::ComposeKey(b.g);
    EXPECT_EQ(gametest::Row(b.host, 25), std::string(gametest::Cols() - 1, ' ') + " ");
    EXPECT_FALSE(b.g.compose.BottomLineMessage);
    EXPECT_EQ(gametest::Row(b.host, 6), Line("X"));
}

TEST(Editor, ClearAfterEditWipesTheMessage) {
    gametest::Bench b("key F7\n");
    game::EnterComposeMode(b.g);
    b.g.puzzle.board.message[0] = Line("KEPT");
    b.g.puzzle.ResumeAfterEdit = true;
    b.g.compose.LastKeyCode = 68;  // EDIT: the message stays
    game::EnterComposeMode(b.g);
    EXPECT_EQ(gametest::Row(b.host, 6), Line("KEPT"));
    EXPECT_EQ(game::ComposeKey(b.g), game::Next::Compose);
    // The same call kept the text above; what differs is the F7 read in between.
    game::EnterComposeMode(b.g);
    EXPECT_EQ(b.g.puzzle.board.message[0], Line(""));
    EXPECT_EQ(gametest::Row(b.host, 6), Line(""));
}

}  // namespace
