// The game's top: start-up, and the loop that runs one step after another.
#pragma once
#include "game/state.h"

namespace game {

struct SharedPuzzle;

// How the game opens: on its title screen, or straight in compose mode (--no-title).
enum class Opening { Title, Compose };

// The whole game in one Edition, from start-up to EXIT; restarts begin here
// again. Keys taken from the keyboard are appended to `record` when there is one.
// With `shared`, the game starts in solve mode on that puzzle instead of the title.
int RunGame(console::Host& host, const Edition& edition, console::KeyRecord* record = nullptr,
            const SharedPuzzle* shared = nullptr, Opening opening = Opening::Title);

void StartUp(Game& g);
// The step the loop begins with after start-up: a shared puzzle's board, else
// the title or compose mode as `opening` says.
Next FirstStep(Game& g, const SharedPuzzle* shared, Opening opening);
// Runs the one step `next` names (not Exit) and returns the step after it: the game is
// a loop over this, and scenario tests drive the same table.
Next RunStep(Game& g, Next next);

}  // namespace game
