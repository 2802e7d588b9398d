#include "game/format_time.h"

#include <cstdio>

namespace game {

std::string FormatTime(long long seconds) {
    if (seconds < 0) seconds = 0;
    char buf[16];
    const long long minutes = seconds / 60;
    // The last two characters of the minutes as a number prints: " 7", "12", 100 -> "00".
    if (minutes < 10) std::snprintf(buf, sizeof buf, " %lld:%02lld", minutes, seconds % 60);
    else std::snprintf(buf, sizeof buf, "%02lld:%02lld", minutes % 100, seconds % 60);
    return buf;
}

std::string NumberText(long long n) {
    char text[32];
    std::snprintf(text, sizeof text, n < 0 ? "%lld " : " %lld ", n);
    return text;
}

}  // namespace game
