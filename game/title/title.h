// The title screen and demo playback.
#pragma once
#include "game/state.h"

namespace game {

// Draws the title screen and waits for a key; F1 starts demo playback.
Next ShowTitle(Game& g);
// The next key of the demo script; a real key pressed meanwhile restarts the game.
// `solveWait`: the solve clock keeps running during the pause.
platform::KeyText NextDemoKey(Game& g, bool solveWait);

}  // namespace game
