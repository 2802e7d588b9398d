// The title screen and the demo are not built yet: start-up goes straight to compose mode.
#include "game/title/title.h"

namespace game {

Next ShowTitle(Game&) { return Next::Compose; }
platform::KeyText NextDemoKey(Game& g, bool) { return console::ReadRealKey(g.con); }

}  // namespace game
