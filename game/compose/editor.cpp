#include "game/compose/editor.h"

#include <algorithm>

#include "console/console.h"

namespace game {
namespace {

using namespace console;

constexpr int kMessageColor = 2;
constexpr int kWordSearchPasses = 5;

char& Cell(Game& g, int row, int column) { return g.msg[row][static_cast<std::size_t>(column - 1)]; }
char CellAt(const Game& g, int row, int column) {
    return g.msg[row][static_cast<std::size_t>(column - 1)];
}

void PutChar(Game& g, int row, int column, char ch) {
    Cell(g, row, column) = ch;
    PutTextAt(g.con, row, column, std::string_view(&ch, 1));
}

void TypeOverwrite(Game& g, char ch) {
    auto& s = g.s;
    PutChar(g, s.CursorRow, s.CursorColumn, ch);
    if (++s.CursorColumn <= W) return;
    if (s.CursorRow == kLastMessageRow || (ch != ' ' && !LineIsBlank(g.msg[s.CursorRow + 3]))) {
        s.CursorColumn = W;
        Beep(g.con);
        return;
    }
    const int row = s.CursorRow;
    s.CursorRow += 3;
    s.CursorColumn = 1;
    if (ch == ' ') return;
    // Word wrap: the partial last word moves to the start of the next line.
    const auto lastBlank = g.msg[row].find_last_of(' ', W - 2);
    if (lastBlank == std::string::npos) return;  // one word fills the line: it stays split
    const int i = static_cast<int>(lastBlank) + 1;
    std::string& line = g.msg[row];
    std::string& next = g.msg[row + 3];
    next.replace(0, static_cast<std::size_t>(W - i), line, static_cast<std::size_t>(i), std::string::npos);
    line.replace(static_cast<std::size_t>(i - 1), std::string::npos, static_cast<std::size_t>(W - i + 1), ' ');
    DrawLineFrom(g, row, 1);
    DrawLineFrom(g, row + 3, 1);
    s.CursorColumn = W - i + 1;
}

void TypeInsert(Game& g, char ch) {
    auto& s = g.s;
    std::string& line = g.msg[s.CursorRow];
    if (line.back() != ' ') {
        Beep(g.con);
        return;
    }
    line.insert(static_cast<std::size_t>(s.CursorColumn - 1), 1, ch);
    line.pop_back();
    DrawLineFrom(g, s.CursorRow, s.CursorColumn);
    if (++s.CursorColumn > W) {
        s.CursorColumn = W;
        Beep(g.con);
    }
}

void TypeChar(Game& g, char ch) {
    if (g.s.InsertMode) TypeInsert(g, ch);
    else TypeOverwrite(g, ch);
}

void DeleteAtCursor(Game& g) {
    auto& s = g.s;
    std::string& line = g.msg[s.CursorRow];
    line.erase(static_cast<std::size_t>(s.CursorColumn - 1), 1);
    line.push_back(' ');
    DrawLineFrom(g, s.CursorRow, s.CursorColumn);
}

// Moves the cursor to a word start, or starts compose mode afresh when there is none.
Next GoTo(Game& g, std::optional<TextPlace> place) {
    if (!place) return Next::Compose;
    g.s.CursorRow = place->row;
    g.s.CursorColumn = place->column;
    return Next::ComposeKey;
}

Next OrdinaryKey(Game& g, int c) {
    auto& s = g.s;
    if (c >= 'a' && c <= 'z') c -= 32;
    if (c == ' ' || (c >= 'A' && c <= 'Z') || (c >= 33 && c <= 64)) {
        TypeChar(g, static_cast<char>(c));
    } else if (c == 8 && s.CursorColumn > 1) {
        --s.CursorColumn;
        PutChar(g, s.CursorRow, s.CursorColumn, ' ');
    } else if (c == 11) {
        s.CursorColumn = 1;
    } else if (c == 13) {
        s.CursorRow += 3;
        s.CursorColumn = 1;
        WrapCursor(g);
    } else if (c == 9) {
        return GoTo(g, NextWordStart(g, s.CursorRow, s.CursorColumn));
    }
    return Next::ComposeKey;
}

Next ExtendedKey(Game& g, int scan) {
    auto& s = g.s;
    switch (scan) {
        case console::kScanHome: s.CursorRow = kFirstMessageRow; s.CursorColumn = 1; break;
        case console::kScanLeft: --s.CursorColumn; WrapCursor(g); break;
        case console::kScanRight: ++s.CursorColumn; WrapCursor(g); break;
        case console::kScanUp: s.CursorRow -= 3; WrapCursor(g); break;
        case console::kScanDown: s.CursorRow += 3; WrapCursor(g); break;
        case console::kScanIns: s.InsertMode = !s.InsertMode; break;
        case console::kScanDel: DeleteAtCursor(g); break;
        case console::kScanEnd: return GoTo(g, PreviousWordStart(g, kFirstMessageRow, 1));
        case console::kScanCtrlLeft:
        case console::kScanShiftTab: return GoTo(g, PreviousWordStart(g, s.CursorRow, s.CursorColumn));
        case console::kScanCtrlRight: return GoTo(g, NextWordStart(g, s.CursorRow, s.CursorColumn));
        default: break;
    }
    return Next::ComposeKey;
}

}  // namespace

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

void WrapCursor(Game& g) {
    auto& s = g.s;
    if (s.CursorColumn == W + 1) {
        s.CursorColumn = 1;
        s.CursorRow += 3;
    }
    if (s.CursorColumn == 0) {
        s.CursorColumn = W;
        s.CursorRow -= 3;
    }
    if (s.CursorRow == 2 || s.CursorRow == 3) s.CursorRow += 12;
    if (s.CursorRow == 17 || s.CursorRow == 18) s.CursorRow -= 12;
}

std::optional<TextPlace> PreviousWordStart(const Game& g, int row, int column) {
    int c = column - 1;
    for (int passes = 0;;) {
        for (; c > 1; --c)
            if (CellAt(g, row, c) != ' ' && CellAt(g, row, c - 1) == ' ') return TextPlace{row, c};
        if (c == 1 && CellAt(g, row, 1) != ' ') return TextPlace{row, 1};
        row -= 3;
        if (++passes >= kWordSearchPasses) return std::nullopt;
        if (row < kFirstMessageRow) row = kLastMessageRow;
        c = W;
    }
}

std::optional<TextPlace> NextWordStart(const Game& g, int row, int column) {
    int c = column + 1;
    for (int passes = 0;;) {
        for (; c <= W; ++c)
            if (CellAt(g, row, c) != ' ' && CellAt(g, row, c - 1) == ' ') return TextPlace{row, c};
        row += 3;
        if (++passes >= kWordSearchPasses) return std::nullopt;
        if (row > kLastMessageRow) row = kFirstMessageRow;
        if (CellAt(g, row, 1) != ' ') return TextPlace{row, 1};
        c = 2;
    }
}

void DrawLineFrom(Game& g, int row, int column) {
    ShowCursor(g.con, false);
    PutTextAt(g.con, row, column, std::string_view(g.msg[row]).substr(static_cast<std::size_t>(column - 1)));
}

bool LineIsBlank(const std::string& line) {
    return line.find_first_not_of(' ') == std::string::npos;
}

}  // namespace game
