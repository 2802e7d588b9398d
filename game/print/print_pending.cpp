// Printing is not built yet: PRINT does nothing.
#include "game/print/printout.h"

namespace game {

void PrintPuzzle(Game&) {}

}  // namespace game
