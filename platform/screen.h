// The in-memory text screen: the authoritative picture every program draws into.
#pragma once
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = 0x07;
    friend constexpr bool operator==(const Cell&, const Cell&) = default;
};

enum class CursorShape : std::uint8_t { Normal, Insert };

// Rows and columns are 1-based, as the programs count them.
struct Screen {
    int rows = 25;
    int cols = 80;
    std::vector<Cell> cells = std::vector<Cell>(25 * 80);
    int cursorRow = 1;
    int cursorCol = 1;
    bool cursorVisible = false;
    CursorShape cursorShape = CursorShape::Normal;
    // A row the program never draws on (0: none): a display one row short of the
    // picture shows it without this row.
    int spareRow = 0;
    friend bool operator==(const Screen&, const Screen&) = default;
};

void ScreenResize(Screen& s, int rows, int cols);
void ScreenFill(Screen& s, Cell c);
// Inline: every cell drawn goes through them, several times a frame.
inline bool ScreenContains(const Screen& s, int row, int col) {
    return row >= 1 && row <= s.rows && col >= 1 && col <= s.cols;
}
inline Cell& ScreenAt(Screen& s, int row, int col) {
    assert(ScreenContains(s, row, col));
    return s.cells[static_cast<std::size_t>((row - 1) * s.cols + (col - 1))];
}
inline const Cell& ScreenAt(const Screen& s, int row, int col) {
    assert(ScreenContains(s, row, col));
    return s.cells[static_cast<std::size_t>((row - 1) * s.cols + (col - 1))];
}
// The rows a display needs to show the whole picture.
inline int ScreenRowsNeeded(const Screen& s) { return s.spareRow ? s.rows - 1 : s.rows; }
// The picture without its spare row, as a display one row short shows it: the
// rows below the spare one, and a cursor standing on them, move up one. `view` is
// resized as needed, so that a view kept between frames allocates nothing.
void ScreenWithoutSpareRow(const Screen& picture, Screen& view);
// Moves rows [top, bottom] up by one; the bottom row becomes `blank`.
void ScreenScrollUp(Screen& s, int top, int bottom, Cell blank);

}  // namespace platform
