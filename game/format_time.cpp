#include "game/format_time.h"

#include <cstdio>

namespace game {

std::string FormatTime(long long seconds) {
    if (seconds < 0) seconds = 0;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%2lld:%02lld", (seconds / 60) % 100, seconds % 60);
    return buf;
}

}  // namespace game
