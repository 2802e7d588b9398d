// The title screen, and the demo that F1 there starts.
#pragma once
#include "game/state.h"

namespace game {

// Draws the title screen and waits for a key; F1 starts demo playback, any
// other key goes on to the kept puzzle or compose mode (Next::Resume).
Next ShowTitle(Game& g);

// How long one pass of the demo's pause lasts. A key is followed by 66 passes,
// 200 in the solve wait, 1000 after a byte 1: a key every 0.2 s while typing,
// 0.6 s while solving (time to see each letter land), 3 s to read a board.
inline constexpr int kDemoPassMs = 3;

// The demo's keys, played from the Edition's script over the keyboard: a key
// typed meanwhile restarts the game. When the script has no keys to give, the
// demo says so on row 25 and hands the keys back to the keyboard for good.
class DemoKeys final : public KeySource {
public:
    explicit DemoKeys(KeySource& keyboard) : keyboard_(keyboard) {}
    console::KeyText NextKey(Game& g, ClockWatch watch) override;

private:
    KeySource& keyboard_;
};

// The demo played from the script `name` over the keyboard: what F1 on the title
// starts. Returns the script's opening code; one that cannot be opened is found
// out by the first demo key.
int PlayDemo(Game& g, std::string_view name);

}  // namespace game
