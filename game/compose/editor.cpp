/*
 * Edits the four message lines, keeping the board and the screen in step. EditKey sends a key to
 * OrdinaryKey or ExtendedKey, which change the text or the shared cursor and return the next step.
 * Each edit leaves a line exactly one width long, which the cell indexing and the redrawing depend
 * on. Redrawing hides the cursor, and ComposeKey shows it again before the next wait.
 */
#include "game/compose/editor.h"

#include <algorithm>

#include "game/legend.h"
#include "game/letter_case.h"
#include "console/console.h"

namespace game {
namespace {

using namespace console;

std::string& Line(Game& g, int line) { return g.puzzle.board.message[static_cast<std::size_t>(line)]; }

void PutChar(Game& g, BoardPlace at, char ch) {
    Line(g, at.line)[static_cast<std::size_t>(at.column - 1)] = ch;
    PutTextAt(g.con, MessageRow(at.line), at.column, std::string_view(&ch, 1));
}

// The character is stored before the line end is looked at, so at the last column it is kept even
// when the cursor cannot move on and the bell sounds. A blank may move on to a line that has text;
// another character needs the next line blank, because the wrapped word is written over its start.
void TypeOverwrite(Game& g, char ch) {
    auto& cursor = g.puzzle.cursor;
    const int W = g.W();
    PutChar(g, cursor, ch);
    if (++cursor.column <= W) return;
    if (cursor.line == kBoardLines - 1 || (ch != ' ' && !LineIsBlank(Line(g, cursor.line + 1)))) {
        cursor.column = W;
        Beep(g.con);
        return;
    }
    const int from = cursor.line;
    ++cursor.line;
    cursor.column = 1;
    if (ch == ' ') return;
    // Word wrap: the partial last word moves to the start of the next line.
    std::string& line = Line(g, from);
    // The search starts at column W - 1, just before the character typed. At width 40 with the
    // last blank at index 35, i is 36: four letters move down, five cells from index 35 are
    // blanked, and the cursor lands in column 5.
    const auto lastBlank = line.find_last_of(' ', static_cast<std::size_t>(W - 2));
    if (lastBlank == std::string::npos) return;  // one word fills the line: it stays split
    const int i = static_cast<int>(lastBlank) + 1;
    std::string& next = Line(g, from + 1);
    next.replace(0, static_cast<std::size_t>(W - i), line, static_cast<std::size_t>(i), std::string::npos);
    line.replace(static_cast<std::size_t>(i - 1), std::string::npos, static_cast<std::size_t>(W - i + 1), ' ');
    DrawMessageFrom(g, from, 1);
    DrawMessageFrom(g, from + 1, 1);
    cursor.column = W - i + 1;
}

// A blank last cell is required, since inserting pushes that cell off the line. In the last column
// the character goes in, but the cursor stays there and the bell sounds.
void TypeInsert(Game& g, char ch) {
    auto& cursor = g.puzzle.cursor;
    std::string& line = Line(g, cursor.line);
    if (line.back() != ' ') {
        Beep(g.con);
        return;
    }
    line.insert(static_cast<std::size_t>(cursor.column - 1), 1, ch);
    line.pop_back();
    DrawMessageFrom(g, cursor.line, cursor.column);
    if (++cursor.column > g.W()) {
        cursor.column = g.W();
        Beep(g.con);
    }
}

void DeleteAtCursor(Game& g) {
    const auto& cursor = g.puzzle.cursor;
    std::string& line = Line(g, cursor.line);
    // The rest of the line closes up, and a blank at the end restores its width.
    line.erase(static_cast<std::size_t>(cursor.column - 1), 1);
    line.push_back(' ');
    DrawMessageFrom(g, cursor.line, cursor.column);
}

// Moves the cursor to a word start, or starts compose mode afresh when there is none.
Next GoTo(Game& g, std::optional<BoardPlace> place) {
    if (!place) return Next::Compose;
    g.puzzle.cursor = *place;
    return Next::ComposeKey;
}

// Backspace blanks the cell to the left without closing the gap, in insert mode too, and does
// nothing in column 1. Return moves the cursor without splitting the line, and from the last line
// it goes to the first. Codes not handled here are ignored.
Next OrdinaryKey(Game& g, int c) {
    auto& cursor = g.puzzle.cursor;
    c = UpperCaseCode(c);
    if (c == ' ' || (c >= 'A' && c <= 'Z') || (c >= 33 && c <= 64)) {
        if (g.compose.InsertMode) TypeInsert(g, static_cast<char>(c));
        else TypeOverwrite(g, static_cast<char>(c));
    } else if (c == 8 && cursor.column > 1) {
        --cursor.column;
        PutChar(g, cursor, ' ');
    } else if (c == 11) {
        cursor.column = 1;
    } else if (c == 13) {
        ++cursor.line;
        cursor.column = 1;
        WrapPlace(cursor, g.W());
    } else if (c == 9) {
        return GoTo(g, NextWordStart(g.puzzle.board, cursor));
    }
    return Next::ComposeKey;
}

// A cursor step, wrapped round the board.
void Step(Game& g, int lines, int columns) {
    g.puzzle.cursor.line += lines;
    g.puzzle.cursor.column += columns;
    WrapPlace(g.puzzle.cursor, g.W());
}

Next ExtendedKey(Game& g, int scan) {
    auto& cursor = g.puzzle.cursor;
    const Board& board = g.puzzle.board;
    switch (scan) {
        case console::kScanHome: cursor = BoardPlace{}; break;
        case console::kScanLeft: Step(g, 0, -1); break;
        case console::kScanRight: Step(g, 0, 1); break;
        case console::kScanUp: Step(g, -1, 0); break;
        case console::kScanDown: Step(g, 1, 0); break;
        case console::kScanIns: g.compose.InsertMode = !g.compose.InsertMode; break;
        case console::kScanDel: DeleteAtCursor(g); break;
        // Searching backwards from the first cell wraps to the bottom line, so this finds the last
        // word on the board.
        case console::kScanEnd: return GoTo(g, PreviousWordStart(board, BoardPlace{}));
        case console::kScanCtrlLeft:
        case console::kScanShiftTab: return GoTo(g, PreviousWordStart(board, cursor));
        case console::kScanCtrlRight: return GoTo(g, NextWordStart(board, cursor));
        default: break;
    }
    return Next::ComposeKey;
}

}  // namespace

// This list must match the cases in ExtendedKey: ComposeKey asks here first, so a key missing from
// it would never reach its case.
bool IsEditingKey(int scan) {
    static constexpr int kKeys[] = {console::kScanHome, console::kScanEnd, console::kScanLeft,
                                    console::kScanRight, console::kScanUp, console::kScanDown,
                                    console::kScanIns, console::kScanDel, console::kScanShiftTab,
                                    console::kScanCtrlLeft, console::kScanCtrlRight};
    return std::find(std::begin(kKeys), std::end(kKeys), scan) != std::end(kKeys);
}

Next EditKey(Game& g, const console::KeyText& key) {
    SetColors(g.con, kMessageColor);
    if (console::IsExtended(key)) return ExtendedKey(g, console::KeyCode(key));
    return OrdinaryKey(g, console::KeyCode(key));
}

// Drawing runs to the end of the line, so that its trailing blanks wipe out letters that have
// moved away.
void DrawMessageFrom(Game& g, int line, int column) {
    ShowCursor(g.con, false);
    PutTextAt(g.con, MessageRow(line), column, std::string_view(Line(g, line)).substr(static_cast<std::size_t>(column - 1)));
}

}  // namespace game
