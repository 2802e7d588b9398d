// Turning the typed message into a cryptogram with a random single-cycle key.
#pragma once
#include "game/state.h"

namespace game {

// The seed ENCODE takes from the time of day "hh:mm:ss": minutes * 100 + seconds.
int SeedFromTimeOfDay(const std::string& timeOfDay);
void MakeKey(Game& g);
// Copies each message line to its answer line, substitutes the letters, and starts solving.
Next EncodeMessage(Game& g);

}  // namespace game
