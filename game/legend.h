// What every mode draws the same way: the legend's labels, the READ label, row 25.
#pragma once
#include <string_view>
#include <tuple>

#include "game/state.h"

namespace game {

inline constexpr int kFrameColor = 6;
inline constexpr int kKeyNameColor = 3;
inline constexpr int kMessageColor = 2;
inline constexpr int kBottomRow = 25;

// The legend's rows, one for each pair of function keys: F1 and F2 on the first,
// F9 and F10 on the last; the Edition's labels are listed in this order.
inline constexpr int kLegendFirstRow = 19;
inline constexpr int kLegendRows = static_cast<int>(std::tuple_size_v<decltype(FrameLayout::legend)>);
inline constexpr int kLegendLastRow = kLegendFirstRow + kLegendRows - 1;
// The legend row of function key `n` (1 to 10).
constexpr int LegendRowOf(int n) { return kLegendFirstRow + (n - 1) / 2; }

// W-1 blanks on row 25 in the current colour (its last cell would scroll the screen).
void ClearBottomLine(Game& g);
// Label text at its legend column, in the frame colour.
void DrawLegendText(Game& g, int row, int column, std::string_view text);
// The compose-mode READ label of row 22, or the blanks that stand for it.
void DrawReadLabel(Game& g, bool offered);

}  // namespace game
