// The title screen and demo playback.
#pragma once
#include "game/state.h"

namespace game {

// Draws the title screen and waits for a key; F1 starts demo playback.
Next ShowTitle(Game& g);
// The next key of the demo script, after its pause; a real key pressed meanwhile
// restarts the game. With DemoSolveWait set the solve clock runs during the pause.
// Empty when the script has no keys to give: DemoMode is then off and the caller
// reads the keyboard.
console::KeyText NextDemoKey(Game& g);
// How long one pass of the demo's pause lasts. A key is followed by 66 passes,
// 200 in the solve wait, 1000 after a byte 1: a key every 0.2 s while typing,
// 0.6 s while solving (time to see each letter land), 3 s to read a board.
inline constexpr int kDemoPassMs = 3;

}  // namespace game
