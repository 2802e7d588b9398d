/*
 * Draws a random cipher key seeded from the clock; encoding is a separate call that applies
 * whatever key the puzzle then holds.
 */
#include "game/compose/encoder.h"

#include "game/cipher_key.h"

namespace game {

int SeedFromTimeOfDay(const std::string& t) {
    // Absent or non-digit positions count as 0: "12:34:56" gives 3456.
    auto digit = [&](std::size_t i) { return i < t.size() && t[i] >= '0' && t[i] <= '9' ? t[i] - '0' : 0; };
    return digit(3) * 1000 + digit(4) * 100 + digit(6) * 10 + digit(7);
}

void MakeKey(Game& g) {
    console::Reseed(g.con, SeedFromTimeOfDay(console::TimeOfDay(g.con)));
    g.puzzle.CipherKey = SingleCycleKey([&] { return UnitRandom(console::RandomBits(g.con)); });
}

Next EncodeMessage(Game& g) {
    EncodeLines(g.puzzle.board, g.puzzle.CipherKey);
    g.puzzle.KeyKnown = true;
    return Next::SolveBegin;
}

}  // namespace game
