// The command keys each mode offers now, by the legend's five rows: what the
// legends are drawn by, and what the game tells its host the keys do.
#pragma once
#include <array>
#include <vector>

#include "console/console.h"
#include "game/state.h"

namespace game {

// [row][0]: the left label of legend row `row` (F1, F3, F5, F7, F9) is offered;
// [row][1]: the right one (F2 ... F10).
using LegendOffers = std::array<std::array<bool, 2>, 5>;

LegendOffers SolveOffers(const Game& g);

// The function keys that act now, each with its legend label in plain words
// ("ENCODE", not "ENCODE ->"): none while the game waits in any other place.
std::vector<console::OfferedCommand> OfferedCommands(const Game& g);

}  // namespace game
