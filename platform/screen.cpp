#include "platform/screen.h"

#include <algorithm>
#include <cassert>

namespace platform {

void ScreenResize(Screen& s, int rows, int cols) {
    s.rows = rows;
    s.cols = cols;
    s.cells.assign(static_cast<std::size_t>(rows * cols), Cell{});
    s.cursorRow = std::clamp(s.cursorRow, 1, rows);
    s.cursorCol = std::clamp(s.cursorCol, 1, cols);
}

void ScreenFill(Screen& s, Cell c) { std::fill(s.cells.begin(), s.cells.end(), c); }

bool ScreenContains(const Screen& s, int row, int col) {
    return row >= 1 && row <= s.rows && col >= 1 && col <= s.cols;
}

Cell& ScreenAt(Screen& s, int row, int col) {
    assert(ScreenContains(s, row, col));
    return s.cells[static_cast<std::size_t>((row - 1) * s.cols + (col - 1))];
}

const Cell& ScreenAt(const Screen& s, int row, int col) {
    assert(ScreenContains(s, row, col));
    return s.cells[static_cast<std::size_t>((row - 1) * s.cols + (col - 1))];
}

void ScreenScrollUp(Screen& s, int top, int bottom, Cell blank) {
    auto rowBegin = [&](int r) { return s.cells.begin() + (r - 1) * s.cols; };
    std::copy(rowBegin(top + 1), rowBegin(bottom + 1), rowBegin(top));
    std::fill(rowBegin(bottom), rowBegin(bottom + 1), blank);
}

}  // namespace platform
