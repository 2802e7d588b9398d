/*
 * Paints label text, blanks and the bottom row at the screen positions that every mode shares.
 */
#include "game/legend.h"

#include <string>

namespace game {

using namespace console;

void ClearBottomLine(Game& g) { PutTextAt(g.con, kBottomRow, 1, std::string(static_cast<std::size_t>(g.W() - 1), ' ')); }

void DrawLegendText(Game& g, int row, int column, std::string_view text) {
    SetColors(g.con, kFrameColor);
    PutTextAt(g.con, row, column, text);
}

void DrawReadLabel(Game& g, bool offered) {
    const auto& frame = g.ed.frame;
    // F8 lands on row 19 + 7 / 2 = 22, which is entry 3 of the legend array.
    DrawLegendText(g, LegendRowOf(8), frame.legendRightColumn,
                   offered ? std::string(frame.legend[LegendRowOf(8) - kLegendFirstRow].composeRight)
                           : std::string(static_cast<std::size_t>(frame.readBlankWidth), ' '));
}

}  // namespace game
