// Solve mode: the board, the solving keys, hints, answer, clock and completion.
#pragma once
#include "game/state.h"

namespace game {

Next BeginSolve(Game& g);
Next ResetBoard(Game& g);
Next SolveTop(Game& g);
Next SolveCheck(Game& g);
Next SolveWait(Game& g);
Next FinishedWait(Game& g);

}  // namespace game
