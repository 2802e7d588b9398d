#include "game/key_source.h"

#include "game/host_facts.h"
#include "game/state.h"

namespace game {

console::KeyText Keyboard::NextKey(Game& g, ClockWatch watch) {
    using namespace console;
    if (!watch) {
        auto key = ReadRealKey(g.con);
        RecordKey(g.con, key);
        return key;
    }
    for (;;) {
        auto key = PollKey(g.con);
        watch(g);
        if (!key.empty()) {
            RecordKey(g.con, key);
            return key;
        }
        // Sleep until the next second of the clock or the next key, whichever is first.
        WaitForInput(g.con, console::MsToNextSecond(console::TimeOfDayMs(g.con)));
    }
}

console::KeyText WaitForKey(Game& g, ClockWatch watch) {
    // A request for a board cell counts only where the board is being solved.
    const bool cells = TellHost(g) == console::FactsMode::Solve;
    for (;;) {
        auto key = g.keys->NextKey(g, watch);
        if (cells || !console::IsCellRequest(key)) return key;
    }
}

}  // namespace game
