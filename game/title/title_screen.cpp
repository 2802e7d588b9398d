// The title screen is not built yet: start-up goes straight to compose mode.
#include "game/title/title.h"

namespace game {

Next ShowTitle(Game&) { return Next::Compose; }

}  // namespace game
