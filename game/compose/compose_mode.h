// Compose mode: the main screen, its command keys, and the way out of the game.
#pragma once
#include "game/state.h"

namespace game {

struct SharedPuzzle;

Next EnterComposeMode(Game& g);
Next ComposeKey(Game& g);
// EXIT: the player's progress written, the screen cleared, the game ends.
Next ExitGame(Game& g);
// Start-up's way into solve mode on a shared puzzle, clock at zero, instead of
// the title: the compose screen drawn, then the puzzle set up as ENCODE (with
// its key) or SOLVE (a cryptogram) would.
Next StartSharedPuzzle(Game& g, const SharedPuzzle& p);
// After the title: the puzzle typed, ENCODEd or opened from a link that the
// player was solving when the last game ended without their choice, back in
// solve mode as it was; otherwise compose mode.
Next ResumeKeptPuzzle(Game& g);

}  // namespace game
