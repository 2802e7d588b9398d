// The solve loop: waiting with the clock running, cursor moves, placing and
// erasing letters, and the solve-mode commands.
#include <algorithm>
#include <array>
#include <iterator>

#include "game/files/keep_progress.h"
#include "game/files/puzzle_file.h"
#include "game/legend.h"
#include "game/letter_case.h"
#include "game/print/printout.h"
#include "game/solve/solve.h"
#include "console/console.h"

namespace game {
namespace {

using namespace console;

constexpr int kErrorToneHz = 400;
constexpr int kFirstAltScan = 16, kLastAltScan = 50;

// Index 0 to 25 for a capital letter. Test with IsLetter first: a blank would give -33, which
// becomes a huge unsigned index.
std::size_t Letter(char c) { return static_cast<std::size_t>(c - 'A'); }
std::size_t Line(const BoardPlace& p) { return static_cast<std::size_t>(p.line); }
// Columns count from 1, so column 1 is index 0. A column of 0 or past the width must go through
// WrapPlace before it is used here.
std::size_t Index(const BoardPlace& p) { return static_cast<std::size_t>(p.column - 1); }

// A word jump: the search runs in the message lines; with no word anywhere,
// solve mode gives way to a fresh compose screen.
Next JumpToWord(Game& g, std::optional<BoardPlace> place) {
    if (!place) return Next::Compose;
    g.puzzle.cursor = *place;
    return Next::SolveWait;
}

// A host's tap on the board: the cursor goes to that cell as the arrows would
// take it there; a place off the board is left alone.
Next MoveToCell(Game& g, console::BoardCell cell) {
    // The place is tested here because SolveWait does not wrap the cursor; a cell that passes
    // needs no SolveCheck.
    if (cell.line < 0 || cell.line >= kBoardLines || cell.column < 1 || cell.column > g.W()) return Next::SolveWait;
    g.puzzle.cursor = BoardPlace{cell.line, cell.column};
    return Next::SolveWait;
}

Next Hint(Game& g) {
    auto& p = g.puzzle;
    // A cell that needs no hint costs none: the cursor steps on, so pressing F1 again tries the
    // next cell. The column may now be one past the edge, which SolveCheck wraps.
    if (CursorCellFixed(g) || CipherCell(g) == ' ') {
        ++p.cursor.column;
        return Next::SolveCheck;
    }
    return p.KeyKnown ? TakeHint(g) : Next::SolveTop;
}

// The cursor may leave the board by one cell here; SolveCheck wraps it before a cell is read.
Next Move(Game& g, int lines, int columns) {
    g.puzzle.cursor.line += lines;
    g.puzzle.cursor.column += columns;
    return Next::SolveCheck;
}

const std::array<KeyCommand, 15> kExtendedCommands = {{
    {console::kScanF1, Hint},
    {console::kScanF2, [](Game&) { return Next::Compose; }},
    {console::kScanF3, [](Game& g) {
         if (!g.puzzle.KeyKnown) return Next::SolveTop;
         g.puzzle.cursor = BoardPlace{};
         return ShowAnswer(g);
     }},
    {console::kScanF5, [](Game& g) {
         g.solve.SoundOn = !g.solve.SoundOn;
         return Next::SolveTop;
     }},
    {console::kScanF6, [](Game& g) { return SaveKey(g, Next::SolveTop); }},
    {console::kScanF7, [](Game&) { return Next::SolveReset; }},
    {console::kScanF9, [](Game& g) {
         PrintPuzzle(g);
         return Next::SolveTop;
     }},
    {console::kScanF10, [](Game& g) {
         if (g.puzzle.KeyKnown) return Next::SolveTop;
         // BeginSolve reads this flag and keeps the clock's seconds instead of starting afresh.
         g.puzzle.ResumeAfterEdit = true;
         return Next::Compose;
     }},
    {console::kScanRight, [](Game& g) { return Move(g, 0, 1); }},
    {console::kScanLeft, [](Game& g) { return Move(g, 0, -1); }},
    {console::kScanUp, [](Game& g) { return Move(g, -1, 0); }},
    {console::kScanDown, [](Game& g) { return Move(g, 1, 0); }},
    {console::kScanHome, [](Game& g) {
         g.puzzle.cursor = BoardPlace{};
         return Next::SolveWait;
     }},
    {console::kScanEnd, [](Game& g) {
         g.puzzle.cursor = BoardPlace{};
         return JumpToWord(g, PreviousWordStart(g.puzzle.board, BoardPlace{}));
     }},
    {console::kScanCtrlRight, [](Game& g) { return JumpToWord(g, NextWordStart(g.puzzle.board, g.puzzle.cursor)); }},
}};

Next ExtendedKey(Game& g, int scan) {
    // This range is tested before the table, so a table command with a scan code from 16 to 50
    // would never run.
    if (scan >= kFirstAltScan && scan <= kLastAltScan) {
        JumpToLetter(g, scan);
        return Next::SolveCheck;
    }
    if (scan == console::kScanCtrlLeft || scan == console::kScanShiftTab)
        return JumpToWord(g, PreviousWordStart(g.puzzle.board, g.puzzle.cursor));
    if (const KeyCommand* command = FindCommand(kExtendedCommands, scan)) return command->run(g);
    return Next::SolveTop;
}

Next OrdinaryKey(Game& g, int k) {
    auto& cursor = g.puzzle.cursor;
    bool stay = false;
    if (k == 8 && cursor.column > 1) {
        // Backspace erases the letter to the left and leaves the cursor there.
        stay = true;
        --cursor.column;
        // From here the key counts as a typed blank, so erasing shares the path below. On a fixed
        // cell it sounds the tone, and the cursor stays on that cell.
        k = ' ';
    } else if (k == 9) {
        return JumpToWord(g, NextWordStart(g.puzzle.board, cursor));
    } else if (k == 13) {
        cursor.column = 1;
        ++cursor.line;
        // Wrapped here because SolveWait places the cursor as it finds it.
        WrapPlace(cursor, g.W());
        return Next::SolveWait;
    }
    if (CursorCellFixed(g)) {
        // Typing the letter that is already fixed here is no error and just moves on. The cast
        // keeps codes above 127 positive for the comparison with k.
        if (static_cast<unsigned char>(g.puzzle.board.fixed[Line(cursor)][Index(cursor)]) != k) ErrorTone(g);
        AdvanceCursor(g, stay);
        return Next::SolveTop;
    }
    if (k == ' ' || k == 255) return PlaceLetter(g, ' ', false, stay);
    if (k >= 'A' && k <= 'Z') return PlaceLetter(g, static_cast<char>(k), false, stay);
    AdvanceCursor(g, stay);
    return Next::SolveTop;
}

}  // namespace

void ErrorTone(Game& g) { PlayTone(g.con, kErrorToneHz, 1); }

char CipherCell(const Game& g) {
    const BoardPlace& c = g.puzzle.cursor;
    return g.puzzle.board.message[Line(c)][Index(c)];
}

bool CursorCellFixed(const Game& g) {
    const BoardPlace& c = g.puzzle.cursor;
    return g.puzzle.board.fixed[Line(c)][Index(c)] != kNotFixed;
}

void AdvanceCursor(Game& g, bool stay) {
    if (!stay) ++g.puzzle.cursor.column;
}

Next SolveTop(Game& g) {
    DrawBoard(g);
    return Next::SolveCheck;
}

Next SolveCheck(Game& g) {
    // The wrap comes first, as the steps that follow use the cursor as a board index.
    WrapPlace(g.puzzle.cursor, g.W());
    return IsComplete(g) ? FinishPuzzle(g) : Next::SolveWait;
}

Next SolveWait(Game& g) {
    // Every change of the board comes back here before the next key.
    KeepPuzzle(g);
    const BoardPlace& cursor = g.puzzle.cursor;
    MoveCursor(g.con, SolutionRow(cursor.line), cursor.column);
    ShowCursor(g.con, true);
    const auto key = WaitForKey(g, WatchClock);
    ShowCursor(g.con, false);
    if (g.solve.BottomLineMessage) {
        // The colours in use are put back after the bottom line is cleared, so the clearing does
        // not change later drawing.
        const Colors colors = CurrentColors(g.con);
        ClearBottomLine(g);
        SetColors(g.con, colors);
        g.solve.BottomLineMessage = false;
    }
    if (console::IsCellRequest(key)) return MoveToCell(g, console::RequestedCell(key));
    if (console::IsExtended(key)) return ExtendedKey(g, console::KeyCode(key));
    return OrdinaryKey(g, UpperCaseCode(console::KeyCode(key)));
}

// The guess string is indexed by cipher letter and holds the plain letter. Say X holds E and E is
// typed on Q: guess[23] is blanked, Q's former letter returns to the unused line, guess[16]
// becomes E, E leaves the unused line, then X's cells are blanked and Q's are filled.
Next PlaceLetter(Game& g, char k, bool hint, bool stay) {
    Board& b = g.puzzle.board;
    const bool letter = IsLetter(k);
    // A locked letter already has its fixed place and cannot be used elsewhere. Blanks skip the
    // test, having no index in the locks.
    if (letter && b.locked[Letter(k)] == '*') {
        ErrorTone(g);
        return Next::SolveTop;
    }
    const char cipher = CipherCell(g);
    if (!IsLetter(cipher)) {
        AdvanceCursor(g, stay);
        return Next::SolveTop;
    }
    // A letter never stands for itself in the cryptogram, so it is refused and the cursor stays
    // for another try.
    if (k == cipher) {
        ErrorTone(g);
        return Next::SolveTop;
    }
    // A letter placed again moves from the cipher letter that held it.
    std::optional<char> moved;
    if (letter) {
        // Searched before the new guess is stored, or the search could find the new place instead
        // of the old one.
        const auto held = b.guess.find(k);
        if (held != std::string::npos) {
            b.guess[held] = ' ';
            moved = static_cast<char>('A' + held);
        }
    }
    const char replaced = b.guess[Letter(cipher)];
    if (IsLetter(replaced)) b.unused[UnusedPosition(b, replaced)] = replaced;
    b.guess[Letter(cipher)] = k;
    if (letter) b.unused[UnusedPosition(b, k)] = ' ';
    // Blanking must come before the fill below: when a letter is typed again on its own cipher
    // letter, both calls touch the same cells and the last one wins.
    if (moved) FillCipherLetter(b, *moved, ' ', false);
    if (hint) b.locked[Letter(k)] = '*';
    FillCipherLetter(b, cipher, k, hint);
    AdvanceCursor(g, stay);
    return Next::SolveTop;
}

void JumpToLetter(Game& g, int scan) {
    const auto* found = std::find(std::begin(console::kLetterScanCodes), std::end(console::kLetterScanCodes), scan);
    if (found == std::end(console::kLetterScanCodes)) return;
    // The position in the scan code table gives the letter: 0 is A, 4 is E. A scan code that is
    // not in the table has already returned without a tone.
    const char letter = static_cast<char>('A' + (found - std::begin(console::kLetterScanCodes)));
    const Board& b = g.puzzle.board;
    for (int n = 0; n < kBoardLines; ++n) {
        const auto column = b.message[static_cast<std::size_t>(n)].find(letter);
        if (column == std::string::npos) continue;
        // The first match from the top line down wins; find counts from 0, so a result of 6 is
        // column 7.
        g.puzzle.cursor = BoardPlace{n, static_cast<int>(column) + 1};
        return;
    }
    ErrorTone(g);
}

}  // namespace game
