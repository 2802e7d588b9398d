#include "platform/screen.h"

#include <algorithm>

namespace platform {

void ScreenResize(Screen& s, int rows, int cols) {
    s.rows = rows;
    s.cols = cols;
    s.cells.assign(static_cast<std::size_t>(rows * cols), Cell{});
    s.cursorRow = std::clamp(s.cursorRow, 1, rows);
    s.cursorCol = std::clamp(s.cursorCol, 1, cols);
}

void ScreenFill(Screen& s, Cell c) { std::fill(s.cells.begin(), s.cells.end(), c); }

void ScreenScrollUp(Screen& s, int top, int bottom, Cell blank) {
    auto rowBegin = [&](int r) { return s.cells.begin() + (r - 1) * s.cols; };
    std::copy(rowBegin(top + 1), rowBegin(bottom + 1), rowBegin(top));
    std::fill(rowBegin(bottom), rowBegin(bottom + 1), blank);
}

}  // namespace platform
