// Names of PC keys as the headless scripts write them ("F3", "Alt+Q", "scan:72").
#pragma once
#include <optional>
#include <string_view>

#include "platform/host.h"

namespace platform {

// Scan codes of the letter keys A..Z, in alphabetical order.
inline constexpr std::uint8_t kLetterScanCodes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                      36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                      31, 20, 22, 47, 17, 45, 21, 44};

enum Scan : std::uint8_t {
    kScanShiftTab = 15,
    kScanF1 = 59, kScanF2, kScanF3, kScanF4, kScanF5, kScanF6, kScanF7, kScanF8, kScanF9, kScanF10,
    kScanHome = 71, kScanUp = 72, kScanPgUp = 73, kScanLeft = 75, kScanRight = 77,
    kScanEnd = 79, kScanDown = 80, kScanPgDn = 81, kScanIns = 82, kScanDel = 83,
    kScanAltF3 = 106, kScanAltF4 = 107, kScanAltF5 = 108,
    kScanCtrlLeft = 115, kScanCtrlRight = 116,
};

std::optional<KeyText> KeyFromName(std::string_view name);

}  // namespace platform
