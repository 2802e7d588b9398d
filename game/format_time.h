// Numbers as the game prints them: seconds as the five characters "mm:ss" of the
// solve clock and the status lines, and a count with a place for its sign.
#pragma once
#include <string>

namespace game {

// Minutes right-aligned in two characters (of 100 or more only the last two
// digits), a colon, seconds with a leading zero: 425 -> " 7:05". Negative -> 0.
std::string FormatTime(long long seconds);

// A blank for the sign (or "-"), the digits, a blank after: 2 -> " 2 ", -5 -> "-5 ".
std::string NumberText(long long n);

}  // namespace game
