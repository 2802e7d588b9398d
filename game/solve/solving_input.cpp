// The solve loop: waiting with the clock running, cursor moves, placing and
// erasing letters, and the solve-mode commands.
#include <algorithm>
#include <array>
#include <iterator>

#include "game/compose/editor.h"
#include "game/files/puzzle_file.h"
#include "game/frame.h"
#include "game/print/printout.h"
#include "game/solve/solve.h"
#include "game/title/title.h"
#include "console/console.h"

namespace game {
namespace {

using namespace console;

constexpr int kErrorToneHz = 400;
constexpr int kFirstSolutionRow = 5;
constexpr int kFirstAltScan = 16, kLastAltScan = 50;

bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }
std::size_t Letter(char c) { return static_cast<std::size_t>(c - 'A'); }
std::size_t Index(int column) { return static_cast<std::size_t>(column - 1); }

char CipherCell(const Game& g) { return g.msg[g.s.CursorRow + 1][Index(g.s.CursorColumn)]; }

// Every cell of a cipher letter in the solution rows gets `k`; with `hint`
// the cells become fixed and the letter is written into the hint lines.
void FillCipherLetter(Game& g, char cipher, char k, bool hint) {
    SetColors(g.con, hint ? kFixedColor : kSolutionColor, 0);
    for (int row : kMessageRows)
        for (int column = 1; column <= W; ++column) {
            if (g.msg[row][Index(column)] != cipher) continue;
            g.s.SolutionLine[static_cast<std::size_t>(row)][Index(column)] = k;
            PutTextAt(g.con, row - 1, column, std::string_view(&k, 1));
            if (hint) g.msg[row + 1][Index(column)] = k;
        }
}

// A word jump: the search runs in the message line below the cursor; with no
// word anywhere, solve mode gives way to a fresh compose screen.
Next JumpToWord(Game& g, std::optional<TextPlace> place) {
    if (!place) return Next::Compose;
    g.s.CursorRow = place->row - 1;
    g.s.CursorColumn = place->column;
    return Next::SolveWait;
}

Next Hint(Game& g) {
    auto& s = g.s;
    if (CursorCellFixed(g) || ReadCellChar(g.con, s.CursorRow + 1, s.CursorColumn) == ' ') {
        ++s.CursorColumn;
        return Next::SolveCheck;
    }
    return s.KeyKnown ? TakeHint(g) : Next::SolveTop;
}

Next Save(Game& g) {
    if (g.s.PuzzleFromFile) return Next::SolveTop;
    if (g.s.FileOpen) return SavePuzzle(g);
    AdvanceCursor(g);
    return Next::SolveTop;
}

Next Move(Game& g, int rows, int columns) {
    g.s.CursorRow += rows;
    g.s.CursorColumn += columns;
    return Next::SolveCheck;
}

struct ExtendedCommand {
    int scan;
    Next (*run)(Game&);
};

const std::array<ExtendedCommand, 15> kExtendedCommands = {{
    {console::kScanF1, Hint},
    {console::kScanF2, [](Game&) { return Next::Compose; }},
    {console::kScanF3, [](Game& g) {
         if (!g.s.KeyKnown) return Next::SolveTop;
         g.s.CursorRow = kFirstSolutionRow;
         g.s.CursorColumn = 1;
         return ShowAnswer(g);
     }},
    {console::kScanF5, [](Game& g) {
         g.s.SoundOn = !g.s.SoundOn;
         return Next::SolveTop;
     }},
    {console::kScanF6, Save},
    {console::kScanF7, [](Game&) { return Next::SolveReset; }},
    {console::kScanF9, [](Game& g) {
         PrintPuzzle(g);
         return Next::SolveTop;
     }},
    {console::kScanF10, [](Game& g) {
         if (g.s.KeyKnown) return Next::SolveTop;
         g.s.ResumeAfterEdit = true;
         return Next::Compose;
     }},
    {console::kScanRight, [](Game& g) { return Move(g, 0, 1); }},
    {console::kScanLeft, [](Game& g) { return Move(g, 0, -1); }},
    {console::kScanUp, [](Game& g) { return Move(g, -3, 0); }},
    {console::kScanDown, [](Game& g) { return Move(g, 3, 0); }},
    {console::kScanHome, [](Game& g) {
         g.s.CursorRow = kFirstSolutionRow;
         g.s.CursorColumn = 1;
         return Next::SolveWait;
     }},
    {console::kScanEnd, [](Game& g) {
         g.s.CursorRow = kFirstSolutionRow;
         g.s.CursorColumn = 1;
         return JumpToWord(g, PreviousWordStart(g, kFirstMessageRow, 1));
     }},
    {console::kScanCtrlRight, [](Game& g) {
         return JumpToWord(g, NextWordStart(g, g.s.CursorRow + 1, g.s.CursorColumn));
     }},
}};

Next ExtendedKey(Game& g, int scan) {
    if (scan >= kFirstAltScan && scan <= kLastAltScan) {
        JumpToLetter(g, scan);
        return Next::SolveCheck;
    }
    if (scan == console::kScanCtrlLeft || scan == console::kScanShiftTab)
        return JumpToWord(g, PreviousWordStart(g, g.s.CursorRow + 1, g.s.CursorColumn));
    for (const auto& command : kExtendedCommands)
        if (command.scan == scan) return command.run(g);
    return Next::SolveTop;
}

Next OrdinaryKey(Game& g, int k) {
    auto& s = g.s;
    if (k == 8 && s.CursorColumn > 1) {
        // Backspace erases the letter to the left and leaves the cursor there.
        s.StayAfterErase = true;
        --s.CursorColumn;
        k = ' ';
    } else if (k == 9) {
        return JumpToWord(g, NextWordStart(g, s.CursorRow + 1, s.CursorColumn));
    } else if (k == 13) {
        s.CursorColumn = 1;
        s.CursorRow += 3;
        WrapCursor(g);
        return Next::SolveWait;
    }
    if (CursorCellFixed(g)) {
        if (ReadCellChar(g.con, s.CursorRow, s.CursorColumn) != k) ErrorTone(g);
        AdvanceCursor(g);
        return Next::SolveTop;
    }
    if (k == ' ' || k == 255) return PlaceLetter(g, ' ');
    if (k >= 'A' && k <= 'Z') return PlaceLetter(g, static_cast<char>(k));
    AdvanceCursor(g);
    return Next::SolveTop;
}

console::KeyText ReadSolveKey(Game& g) {
    if (g.s.DemoMode) {
        g.s.DemoSolveWait = true;
        if (auto key = NextDemoKey(g); !key.empty()) return key;
    }
    for (;;) {
        auto key = PollKey(g.con);
        WatchClock(g);
        if (!key.empty()) {
            RecordKey(g.con, key);
            return key;
        }
        // Sleep until the next second of the clock or the next key, whichever is first.
        WaitForInput(g.con, console::MsToNextSecond(console::TimeOfDayMs(g.con)));
    }
}

}  // namespace

void ErrorTone(Game& g) { PlayTone(g.con, kErrorToneHz, 1); }

bool CursorCellFixed(const Game& g) {
    return ReadCellAttribute(g.con, g.s.CursorRow, g.s.CursorColumn) == kFixedAttribute;
}

void AdvanceCursor(Game& g) {
    if (g.s.StayAfterErase) g.s.StayAfterErase = false;
    else ++g.s.CursorColumn;
}

Next SolveTop(Game& g) {
    ShowUnusedLetters(g);
    return Next::SolveCheck;
}

Next SolveCheck(Game& g) {
    WrapCursor(g);
    return IsComplete(g) ? FinishPuzzle(g) : Next::SolveWait;
}

Next SolveWait(Game& g) {
    auto& s = g.s;
    MoveCursor(g.con, s.CursorRow, s.CursorColumn);
    ShowCursor(g.con, true);
    const auto key = ReadSolveKey(g);
    ShowCursor(g.con, false);
    if (console::IsExtended(key)) return ExtendedKey(g, console::KeyCode(key));
    int k = console::KeyCode(key);
    if (k >= 'a' && k <= 'z') k -= 32;
    return OrdinaryKey(g, k);
}

Next PlaceLetter(Game& g, char k) {
    auto& s = g.s;
    // HintPending lives for this one call, whichever way it ends.
    const bool hint = s.HintPending;
    s.HintPending = false;
    const bool letter = IsLetter(k);
    if (letter && s.LockedLetters[Letter(k)] == '*') {
        ErrorTone(g);
        return Next::SolveTop;
    }
    const char cipher = CipherCell(g);
    if (!IsLetter(cipher)) {
        AdvanceCursor(g);
        return Next::SolveTop;
    }
    if (k == cipher) {
        ErrorTone(g);
        return Next::SolveTop;
    }
    // A letter placed again moves from the cipher letter that held it.
    std::optional<char> moved;
    if (letter) {
        const auto held = s.GuessTable.find(k);
        if (held != std::string::npos) {
            s.GuessTable[held] = ' ';
            moved = static_cast<char>('A' + held);
        }
    }
    const char replaced = s.GuessTable[Letter(cipher)];
    if (IsLetter(replaced)) s.UnusedLetters[UnusedPosition(replaced)] = replaced;
    s.GuessTable[Letter(cipher)] = k;
    if (letter) s.UnusedLetters[UnusedPosition(k)] = ' ';
    if (moved) FillCipherLetter(g, *moved, ' ', false);
    if (hint) s.LockedLetters[Letter(k)] = '*';
    FillCipherLetter(g, cipher, k, hint);
    AdvanceCursor(g);
    return Next::SolveTop;
}

void JumpToLetter(Game& g, int scan) {
    const auto* found = std::find(std::begin(console::kLetterScanCodes), std::end(console::kLetterScanCodes), scan);
    if (found == std::end(console::kLetterScanCodes)) return;
    const char letter = static_cast<char>('A' + (found - std::begin(console::kLetterScanCodes)));
    for (int row : kMessageRows) {
        const auto column = g.msg[row].find(letter);
        if (column == std::string::npos) continue;
        g.s.CursorRow = row - 1;
        g.s.CursorColumn = static_cast<int>(column) + 1;
        return;
    }
    ErrorTone(g);
}

}  // namespace game
