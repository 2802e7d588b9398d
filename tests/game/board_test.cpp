// The board model alone: word jumps, the cursor's wrap, where letters stand in the
// unused-letter line, and ENCODE's substitution. Small boards, so every case can be
// read off its picture.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/board.h"
#include "game/edition.h"

namespace {

using game::Board;
using game::BoardPlace;

constexpr int kWidth = 10;

Board BoardOf(const game::BoardLines& lines) {
    Board b = game::NewBoard(kWidth, game::kEdition80.frame.fullAlphabetLine);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        b.message[i] = lines[i];
        b.message[i].resize(kWidth, ' ');
    }
    return b;
}

std::string Where(const std::optional<BoardPlace>& p) {
    return p ? std::to_string(p->line) + "," + std::to_string(p->column) : "none";
}

// Word starts here: line 0 at 1, 4 and the last column; line 1 none; line 2 at 3,
// 6 and 8 (one-letter words between runs of blanks); line 3 at 1.
const game::BoardLines kWords = {"AB CD    E", "", "  X  Y Z", "HELLO"};

TEST(WordJumps, NextWordStartFindsEachStartAndGoesRound) {
    const struct {
        BoardPlace from;
        const char* found;
    } cases[] = {
        {{0, 1}, "0,4"},
        {{0, 2}, "0,4"},   // inside a word
        {{0, 4}, "0,10"},  // a word in the last column
        {{0, 10}, "2,3"},  // from the last column: past a blank line, over leading blanks
        {{2, 3}, "2,6"},
        {{2, 6}, "2,8"},
        {{2, 8}, "3,1"},   // a word in column 1 of the next line
        {{3, 1}, "0,1"},   // round from the last line to the first
        {{1, 5}, "2,3"},
    };
    const Board b = BoardOf(kWords);
    for (const auto& c : cases)
        EXPECT_EQ(Where(game::NextWordStart(b, c.from)), c.found) << "from " << Where(c.from);
}

TEST(WordJumps, PreviousWordStartFindsEachStartAndGoesRound) {
    const struct {
        BoardPlace from;
        const char* found;
    } cases[] = {
        {{0, 4}, "0,1"},
        {{0, 2}, "0,1"},   // the word in column 1, one cell back
        {{0, 10}, "0,4"},
        {{0, 1}, "3,1"},   // round from the first line to the last
        {{2, 3}, "0,10"},  // past a blank line to a word in the last column
        {{2, 8}, "2,6"},
        {{2, 7}, "2,6"},   // from the blank between two one-letter words
        {{3, 3}, "3,1"},
        {{3, 1}, "2,8"},
    };
    const Board b = BoardOf(kWords);
    for (const auto& c : cases)
        EXPECT_EQ(Where(game::PreviousWordStart(b, c.from)), c.found) << "from " << Where(c.from);
}

// Five line passes: every line once and the starting line again, so a board whose
// only word lies behind the cursor on its own line still finds it.
TEST(WordJumps, OnlyWordOnTheStartingLineIsFoundOnTheSecondVisit) {
    const struct {
        game::BoardLines lines;
        BoardPlace from;
        const char* next;
        const char* previous;
    } cases[] = {
        {{"", "X"}, {1, 1}, "1,1", "1,1"},                       // a one-letter word, the cursor on it
        {{"", "    W", "", ""}, {1, 7}, "1,5", "1,5"},           // behind going forward
        {{"", "", "", "         Z"}, {3, 3}, "3,10", "3,10"},    // ahead going back, in the last column
        {{"A", "", "", ""}, {0, 1}, "0,1", "0,1"},
    };
    for (const auto& c : cases) {
        const Board b = BoardOf(c.lines);
        EXPECT_EQ(Where(game::NextWordStart(b, c.from)), c.next) << "from " << Where(c.from);
        EXPECT_EQ(Where(game::PreviousWordStart(b, c.from)), c.previous) << "from " << Where(c.from);
    }
}

TEST(WordJumps, AnEmptyBoardHasNoWordFromAnyCell) {
    const Board b = BoardOf({"", "", "", ""});
    for (int line = 0; line < game::kBoardLines; ++line)
        for (int column : {1, 2, kWidth - 1, kWidth}) {
            EXPECT_FALSE(game::NextWordStart(b, {line, column})) << line << "," << column;
            EXPECT_FALSE(game::PreviousWordStart(b, {line, column})) << line << "," << column;
        }
}

TEST(CursorWrap, StepsPastAnEdgeComeBackRoundTheBoard) {
    const struct {
        BoardPlace stepped, wrapped;
    } cases[] = {
        {{0, kWidth + 1}, {1, 1}},  // Right at a line's end: the next line
        {{3, kWidth + 1}, {0, 1}},  // ... and from the last line to the first
        {{2, 0}, {1, kWidth}},      // Left at column 1: the line before, last column
        {{0, 0}, {3, kWidth}},      // ... and from the first line to the last
        {{-1, 5}, {3, 5}},          // Up from the first line
        {{4, 5}, {0, 5}},           // Down from the last line
        {{1, 1}, {1, 1}},           // inside: as it was
        {{2, kWidth}, {2, kWidth}},
    };
    for (const auto& c : cases) {
        BoardPlace p = c.stepped;
        game::WrapPlace(p, kWidth);
        EXPECT_EQ(Where(p), Where(c.wrapped)) << "stepped to " << Where(c.stepped);
    }
}

// Each Edition's line holds every letter at the place the rules blank when it is used.
TEST(UnusedLetters, EveryLetterStandsWhereItsPositionSays) {
    for (const game::Edition* ed : {&game::kEdition80, &game::kEdition40}) {
        const std::string line(ed->frame.fullAlphabetLine);
        const Board b = game::NewBoard(ed->Width(), line);
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            const std::size_t at = game::UnusedPosition(b, letter);
            ASSERT_LT(at, line.size()) << letter;
            EXPECT_EQ(line[at], letter) << ed->Width() << " columns";
        }
    }
    // The first and last letters and M, at their fixed places (from 0).
    const Board wide = game::NewBoard(80, game::kEdition80.frame.fullAlphabetLine);
    const Board narrow = game::NewBoard(40, game::kEdition40.frame.fullAlphabetLine);
    EXPECT_EQ(game::UnusedPosition(wide, 'A'), 1u);
    EXPECT_EQ(game::UnusedPosition(wide, 'M'), 25u);
    EXPECT_EQ(game::UnusedPosition(wide, 'Z'), 51u);
    EXPECT_EQ(game::UnusedPosition(narrow, 'A'), 0u);
    EXPECT_EQ(game::UnusedPosition(narrow, 'Z'), 25u);
}

// Each letter is looked up in the plain text, never in the line being changed: with
// a key that sends A to B and B to C, "AB" becomes "BC", not "CC".
TEST(Encode, EachLetterIsSubstitutedOnceAndTheRestStands) {
    Board b = BoardOf({"AB, BA!", "", "", "Z 9"});
    game::EncodeLines(b, "BCDEFGHIJKLMNOPQRSTUVWXYZA");
    EXPECT_EQ(b.message[0], "BC, CB!   ");
    EXPECT_EQ(b.message[3], "A 9       ");
    EXPECT_EQ(b.answer[0], "AB, BA!   ");
    EXPECT_EQ(b.answer[3], "Z 9       ");
}

// The solving set-up and CLEAR: digits and punctuation stand from the start, the
// player's letters go, letters that hints revealed come back fixed and stay out of
// the unused letters.
TEST(SolutionReset, KeepsSignsAndHintsAndNothingElse) {
    Board b = BoardOf({"XQ, 42!", "", "QZ", ""});
    b.hints[0][1] = 'E';
    b.hints[2][0] = 'E';
    b.solution[2][1] = 'T';  // a letter the player placed
    b.guess[static_cast<std::size_t>('Z' - 'A')] = 'T';
    const std::string alphabet(game::kEdition80.frame.fullAlphabetLine);
    game::ResetSolution(b, alphabet);
    EXPECT_EQ(b.solution[0], " E, 42!   ");
    EXPECT_EQ(b.solution[2], "E         ");
    EXPECT_EQ(b.fixed[0], std::string("\0E\0\0\0\0\0\0\0\0", kWidth));
    EXPECT_EQ(b.fixed[2][0], 'E');
    EXPECT_EQ(b.fixed[2][1], game::kNotFixed);
    EXPECT_EQ(b.guess, std::string(26, ' '));
    EXPECT_EQ(b.unused[game::UnusedPosition(b, 'E')], ' ');
    EXPECT_EQ(b.unused[game::UnusedPosition(b, 'T')], 'T');
}

// A letter fills every cell of its cipher letter; a hint fixes them and writes the
// hint lines, and an erase leaves them neither filled nor fixed.
TEST(SolutionFill, EveryCellOfTheCipherLetterAndOnlyThose) {
    Board b = BoardOf({"QXQ", "", "", "XQ"});
    const std::string alphabet(game::kEdition80.frame.fullAlphabetLine);
    game::ResetSolution(b, alphabet);
    game::FillCipherLetter(b, 'Q', 'E', true);
    EXPECT_EQ(b.solution[0], "E E       ");
    EXPECT_EQ(b.solution[3], " E        ");
    EXPECT_EQ(b.hints[3], " E        ");
    EXPECT_EQ(b.fixed[3][1], 'E');
    EXPECT_EQ(b.fixed[3][0], game::kNotFixed);
    game::FillCipherLetter(b, 'X', 'T', false);
    EXPECT_EQ(b.solution[0], "ETE       ");
    EXPECT_EQ(b.fixed[0][1], game::kNotFixed);
    game::FillCipherLetter(b, 'X', ' ', false);
    EXPECT_EQ(b.solution[3], " E        ");
    EXPECT_EQ(b.hints[0], "E E       ");  // the hint stays recorded
}

}  // namespace
