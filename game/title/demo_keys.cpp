// Demo playback is not built yet: a demo key is a real key.
#include "game/title/title.h"

namespace game {

platform::KeyText NextDemoKey(Game& g, bool) { return console::ReadRealKey(g.con); }

}  // namespace game
