// PRINT: the cryptogram on the printer.
#pragma once
#include "game/state.h"

namespace game {

void PrintPuzzle(Game& g);

}  // namespace game
