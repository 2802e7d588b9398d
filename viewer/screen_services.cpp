/*
 * Keeps the layout, the row count and the host's cell grid in step with the display, and writes
 * into that grid cell by cell or as teletype output. SetUpScreen has to run first: it stores the
 * columns asked for, from which FollowDisplay later works out the layout again. Rows and columns
 * count from 1. Teletype output replaces characters but not attributes, so a page's colours must
 * be laid down before its text.
 */
#include "viewer/screen_services.h"

#include <algorithm>

namespace viewer {

namespace {

// With 0 asked, a display of 79 columns gets kLayout40 and one of 132 gets kLayout80; a nonzero
// request wins over the display's width.
const Layout& LayoutForDisplay(const Viewer& v) {
    const int cols = v.columnsAsked ? v.columnsAsked : (v.host->NativeColumns() >= 80 ? 80 : 40);
    return cols == 40 ? kLayout40 : kLayout80;
}

int RowsForDisplay(const Viewer& v) { return std::clamp(v.host->NativeRows(), kFewestRows, kFullRows); }

}  // namespace

void SetUpScreen(Viewer& v, int columnsAsked) {
    v.columnsAsked = columnsAsked;
    v.layout = LayoutForDisplay(v);
    v.rows = RowsForDisplay(v);
    v.monochrome = v.host->Monochrome();
    v.host->followsDisplay = true;
    platform::ScreenResize(v.host->screen, v.rows, v.layout.width);
}

bool FollowDisplay(Viewer& v) {
    const Layout& layout = LayoutForDisplay(v);
    const int rows = RowsForDisplay(v);
    if (layout.width == v.layout.width && rows == v.rows) return false;
    v.layout = layout;
    v.rows = rows;
    platform::Screen& s = v.host->screen;
    // Carried across the resize, so a field being typed in keeps its cursor and a page without one
    // stays without.
    const bool cursorShown = s.cursorVisible;
    platform::ScreenResize(s, v.rows, v.layout.width);
    s.cursorVisible = cursorShown;
    BlankScreen(v);
    return true;
}

void HideCursor(Viewer& v) { v.host->screen.cursorVisible = false; }

void RestoreCursor(Viewer& v) {
    v.host->screen.cursorVisible = true;
    v.host->screen.cursorShape = platform::CursorShape::Normal;
}

void PutCell(Viewer& v, int row, int col, std::uint8_t ch, std::uint8_t attr) {
    if (!platform::ScreenContains(v.host->screen, row, col)) return;
    platform::ScreenAt(v.host->screen, row, col) = platform::Cell{ch, attr};
}

platform::Cell GetCell(const Viewer& v, int row, int col) {
    if (!platform::ScreenContains(v.host->screen, row, col)) return platform::Cell{};
    return platform::ScreenAt(v.host->screen, row, col);
}

void Beep(Viewer& v) { v.host->Tone(800, 4, true); }

namespace {

void NewLine(Viewer& v) {
    auto& s = v.host->screen;
    // Only the row changes here; the column stays, so a fresh line needs a CR as well.
    if (s.cursorRow < s.rows) {
        ++s.cursorRow;
        return;
    }
    // Like the PC's teletype: the new bottom row takes the attribute of the old one's first cell.
    platform::ScreenScrollUp(s, 1, s.rows, platform::Cell{' ', platform::ScreenAt(s, s.rows, 1).attr});
}

}  // namespace

void Teletype(Viewer& v, std::string_view text) {
    auto& s = v.host->screen;
    for (char c : text) {
        auto ch = static_cast<std::uint8_t>(c);
        switch (ch) {
            case 7: Beep(v); break;
            case 13: s.cursorCol = 1; break;
            case 10: NewLine(v); break;
            case 8:
                if (s.cursorCol > 1) --s.cursorCol;
                break;
            default: {
                // Relies on the cursor being within the grid, which WriteMessage checks before
                // placing it.
                auto& cell = platform::ScreenAt(s, s.cursorRow, s.cursorCol);
                cell.ch = ch;
                // The wrap comes at once, not with the next character: on a grid of 25 rows by 80
                // columns, a character put at (25, 80) already scrolls the screen.
                if (++s.cursorCol > s.cols) {
                    s.cursorCol = 1;
                    NewLine(v);
                }
            }
        }
    }
}

void WriteMessage(Viewer& v, int row, int col, std::string_view text) {
    auto& s = v.host->screen;
    if (!platform::ScreenContains(s, row, col)) return;
    s.cursorRow = row;
    s.cursorCol = col;
    Teletype(v, text);
}

void BlankScreen(Viewer& v) { platform::ScreenFill(v.host->screen, platform::Cell{' ', 15}); }

void ColourPage(Viewer& v, ScreenKind kind) {
    BlankScreen(v);
    const std::uint8_t text = TextAttribute(v.colours);
    for (int row = 1; row <= TextRows(v); ++row) {
        // With 20 list rows, row 21 keeps the text attribute and rows from 22 on get 7.
        bool listFoot = kind == ScreenKind::TopicList && row > ListRows(v) + 1;
        for (int col = 1; col <= v.layout.width; ++col) PutCell(v, row, col, ' ', listFoot ? 7 : text);
    }
}

}  // namespace viewer
