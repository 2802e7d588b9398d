#include "game/compose/encoder.h"

#include "game/compose/cipher_key.h"

namespace game {

int SeedFromTimeOfDay(const std::string& t) {
    auto digit = [&](std::size_t i) { return i < t.size() && t[i] >= '0' && t[i] <= '9' ? t[i] - '0' : 0; };
    return digit(3) * 1000 + digit(4) * 100 + digit(6) * 10 + digit(7);
}

void MakeKey(Game& g) {
    console::Reseed(g.con, SeedFromTimeOfDay(console::TimeOfDay(g.con)));
    g.s.CipherKey = SingleCycleKey([&] { return console::NextRandom(g.con); });
}

Next EncodeMessage(Game& g) {
    for (int row : kMessageRows) g.msg[row - 1] = g.msg[row];
    // Letters are looked up in the answer line, never in the line being changed,
    // so no character is substituted twice.
    for (int letter = 0; letter < 26; ++letter)
        for (int row : kMessageRows)
            for (int c = 0; c < W; ++c)
                if (g.msg[row - 1][static_cast<std::size_t>(c)] == 'A' + letter)
                    g.msg[row][static_cast<std::size_t>(c)] = g.s.CipherKey[static_cast<std::size_t>(letter)];
    g.s.KeyKnown = true;
    return Next::SolveBegin;
}

}  // namespace game
