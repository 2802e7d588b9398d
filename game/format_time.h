// Seconds as the five characters "mm:ss" of the solve clock and the status lines.
#pragma once
#include <string>

namespace game {

// Minutes right-aligned in two characters (of 100 or more only the last two
// digits), a colon, seconds with a leading zero: 425 -> " 7:05". Negative -> 0.
std::string FormatTime(long long seconds);

}  // namespace game
