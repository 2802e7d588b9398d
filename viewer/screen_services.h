// The viewer's own screen services, written over the host's cell grid.
#pragma once
#include <cstdint>
#include <string_view>

#include "viewer/viewer_state.h"

namespace viewer {

// Picks the layout by the columns asked for (0: as the display offers) and the
// rows by the display's, and sizes the screen.
void SetUpScreen(Viewer& v, int columnsAsked);
// After the display changed its size: the layout and rows it now calls for, the
// screen resized and blank. False, and nothing done, when they are as they were.
bool FollowDisplay(Viewer& v);

void HideCursor(Viewer& v);
void RestoreCursor(Viewer& v);

// Cells outside the screen are ignored on write and read back as a blank.
void PutCell(Viewer& v, int row, int col, std::uint8_t ch, std::uint8_t attr);
platform::Cell GetCell(const Viewer& v, int row, int col);

// Teletype output at the cursor: each character keeps its cell's attribute,
// CR and LF move the cursor, 7 beeps, the bottom row scrolls the screen up.
void Teletype(Viewer& v, std::string_view text);
// Teletype output from (row, col).
void WriteMessage(Viewer& v, int row, int col, std::string_view text);
void Beep(Viewer& v);

// All rows blank, bright white on black.
void BlankScreen(Viewer& v);
// BlankScreen, then the text rows in the text attribute (the two below the list
// white on black for the list).
void ColourPage(Viewer& v, ScreenKind kind);

}  // namespace viewer
