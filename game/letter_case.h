// Small letters as capitals: the game's one rule for case, wherever a letter is
// typed, read from a file or taken from a link.
#pragma once
#include <string>
#include <string_view>

namespace game {

// A key's code or a byte: ASCII a to z as A to Z, every other value as it is (the
// game knows no case beyond ASCII).
constexpr int UpperCaseCode(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }
constexpr char UpperCase(char c) { return static_cast<char>(UpperCaseCode(static_cast<unsigned char>(c))); }

inline std::string UpperCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = UpperCase(c);
    return out;
}

}  // namespace game
