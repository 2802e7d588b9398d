/*
 * Keeps the picture as one vector of cells, row after row, so row r starts at offset (r - 1) *
 * cols and whole rows move as single ranges.
 */
#include "platform/screen.h"

#include <algorithm>

namespace platform {

void ScreenResize(Screen& s, int rows, int cols) {
    s.rows = rows;
    s.cols = cols;
    // The old picture is dropped, not reflowed. Both sizes must be at least 1, or the clamps below
    // have no valid range.
    s.cells.assign(static_cast<std::size_t>(rows * cols), Cell{});
    s.cursorRow = std::clamp(s.cursorRow, 1, rows);
    s.cursorCol = std::clamp(s.cursorCol, 1, cols);
}

void ScreenWithoutSpareRow(const Screen& picture, Screen& view) {
    assert(picture.spareRow >= 1 && picture.spareRow <= picture.rows);
    const auto cols = static_cast<std::size_t>(picture.cols);
    const auto spare = static_cast<std::size_t>(picture.spareRow);
    view.rows = picture.rows - 1;
    view.cols = picture.cols;
    view.cells.resize(static_cast<std::size_t>(view.rows) * cols);
    const auto from = picture.cells.begin();
    // With 25 rows and spare row 24, rows 1-23 are copied here and row 25 then lands as row 24.
    const auto to = std::copy(from, from + static_cast<std::ptrdiff_t>((spare - 1) * cols), view.cells.begin());
    std::copy(from + static_cast<std::ptrdiff_t>(spare * cols), picture.cells.end(), to);
    view.cursorRow = picture.cursorRow > picture.spareRow ? picture.cursorRow - 1 : picture.cursorRow;
    // A cursor on the spare row keeps its number, which is one too many when that row is the last:
    // 25 of 25 becomes 24.
    view.cursorRow = std::min(view.cursorRow, view.rows);
    view.cursorCol = picture.cursorCol;
    view.cursorVisible = picture.cursorVisible;
    view.cursorShape = picture.cursorShape;
    view.spareRow = 0;
}

void ScreenFill(Screen& s, Cell c) { std::fill(s.cells.begin(), s.cells.end(), c); }

void ScreenScrollUp(Screen& s, int top, int bottom, Cell blank) {
    auto rowBegin = [&](int r) { return s.cells.begin() + (r - 1) * s.cols; };
    // Copying forwards is right for this overlap, since the target lies before the source. With
    // top equal to bottom nothing is copied and the row is only blanked.
    std::copy(rowBegin(top + 1), rowBegin(bottom + 1), rowBegin(top));
    std::fill(rowBegin(bottom), rowBegin(bottom + 1), blank);
}

}  // namespace platform
