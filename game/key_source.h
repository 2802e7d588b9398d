// Where the game's command keys come from. The keyboard is one source; a demo
// script played over it is another, and no rule asks which one is in use.
#pragma once
#include "console/console.h"

namespace game {

struct Game;

// Runs while a key is awaited in solve mode: at each look at the keyboard and at
// each change of the second, so that the clock ticks on time.
using ClockWatch = void (*)(Game&);

class KeySource {
public:
    virtual ~KeySource() = default;
    virtual console::KeyText NextKey(Game& g, ClockWatch watch) = 0;
};

// The keys typed, waiting for them without spinning; each is added to the key
// record when there is one.
class Keyboard final : public KeySource {
public:
    console::KeyText NextKey(Game& g, ClockWatch watch) override;
};

}  // namespace game
