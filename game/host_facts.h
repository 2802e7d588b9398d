// What the game tells its host at each key wait: the mode or prompt, the board,
// the key when the game knows it, hints left, the commands offered, the cursor
// in board coordinates, the puzzle from the file, the puzzle as a link's code.
#pragma once
#include "console/console.h"
#include "game/state.h"

namespace game {

console::HostFacts GatherFacts(const Game& g);

// The facts handed to the host; what mode they name is returned.
console::FactsMode TellHost(Game& g);

}  // namespace game
