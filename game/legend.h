// What every mode draws the same way: the legend's labels, the READ label, row 25.
#pragma once
#include <string_view>

#include "game/state.h"

namespace game {

inline constexpr int kFrameColor = 6;
inline constexpr int kKeyNameColor = 3;
inline constexpr int kMessageColor = 2;
inline constexpr int kBottomRow = 25;

// W-1 blanks on row 25 in the current colour (its last cell would scroll the screen).
void ClearBottomLine(Game& g);
// Label text at its legend column, in the frame colour.
void DrawLegendText(Game& g, int row, int column, std::string_view text);
// The compose-mode READ label of row 22, or the blanks that stand for it.
void DrawReadLabel(Game& g, bool offered);
// READ has a puzzle to give: a file is open and holds more than its header. The
// count alone is not enough: it outlives a file closed by a FILE that then failed.
inline bool ReadOffered(const FileState& f) { return f.FileOpen && f.RecordCount > 1; }

}  // namespace game
