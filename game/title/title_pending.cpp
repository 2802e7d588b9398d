// The title screen and the demo are not built yet: start-up goes straight to compose mode.
#include "game/title/title.h"

namespace game {

Next ShowTitle(Game&) { return Next::Compose; }
platform::KeyText NextDemoKey(Game& g, bool) {
    while (true) {
        auto k = console::PollKey(g.con);
        if (!k.empty()) return k;
        console::WaitForInput(g.con, -1);
    }
}

}  // namespace game
