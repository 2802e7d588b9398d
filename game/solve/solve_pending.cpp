// Solve mode is not built yet: ENCODE and SOLVE end with the cryptogram in the
// message lines and the game stays in compose mode.
#include "game/solve/solve.h"

namespace game {

Next BeginSolve(Game& g) {
    g.s.ResumeAfterEdit = false;
    return Next::ComposeKey;
}
Next ResetBoard(Game&) { return Next::ComposeKey; }
Next SolveTop(Game&) { return Next::ComposeKey; }
Next SolveCheck(Game&) { return Next::ComposeKey; }
Next SolveWait(Game&) { return Next::ComposeKey; }
Next FinishedWait(Game&) { return Next::ComposeKey; }

}  // namespace game
