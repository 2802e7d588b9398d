// The single-cycle key: Sattolo's shuffle over draws from a seeded source. ENCODE
// and the puzzle tool make their keys here.
#pragma once
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace game {

inline constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// A draw for the key from 32 random bits: the top 24 scaled by 2^-24, uniform in
// [0, 1) and never 1.
constexpr double UnitRandom(std::uint32_t bits) { return static_cast<double>(bits >> 8) / 16777216.0; }

// `draw` returns values uniform in [0, 1). J is always beyond I, so the result is
// one cycle of all 26 letters: no letter stands for itself.
template <class Draw>
std::string SingleCycleKey(Draw&& draw) {
    std::string key(kAlphabet);
    for (int i = 1; i <= 25; ++i) {
        const double r = draw();
        const int j = i + 1 + static_cast<int>(std::floor(r * (26 - i)));
        std::swap(key[static_cast<std::size_t>(i - 1)], key[static_cast<std::size_t>(j - 1)]);
    }
    return key;
}

// Whether a key holds each of the 26 capital letters exactly once.
bool IsPermutationOfAlphabet(std::string_view key);

// The first letter a key leaves standing for itself, or 0. Such a letter can
// never be placed on the board (a guess may not be its own cipher letter).
char FixedLetter(std::string_view key);

}  // namespace game
