/*
 * Tallies a text's capital letters, then turns the 26 counts into one score.
 */
#include "puzzletool/difficulty.h"

#include <array>

namespace puzzles {
namespace {

constexpr std::string_view kCommonLetters = "ETAOINSHRDLU";

}  // namespace

double Difficulty(std::string_view text) {
    std::array<int, 26> count{};
    for (char c : text)
        if (c >= 'A' && c <= 'Z') ++count[static_cast<std::size_t>(c - 'A')];
    int letters = 0;
    double weight = 0;
    for (std::size_t i = 0; i < count.size(); ++i) {
        if (count[i] == 0) continue;
        letters += count[i];
        // "TEXT": T and E add 1 each, X adds 2, so 4 over 4 letters gives 1.0.
        weight += kCommonLetters.find(static_cast<char>('A' + i)) == std::string_view::npos ? 2.0 : 1.0;
    }
    return letters == 0 ? 0 : weight / letters;
}

}  // namespace puzzles
