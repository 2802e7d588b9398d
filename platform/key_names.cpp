/*
 * Turns the written name of a key into a key text. KeyFromName tries the two constant tables
 * first, then the forms it can compute: Alt with a letter, a number, or a board cell. No state is
 * kept, and a name that fits none of these gives an empty optional.
 */
#include "platform/key_names.h"

#include <array>
#include <charconv>

namespace platform {
namespace {

// A row sets either code or scan. KeyFromName picks the builder by table without testing for -1,
// so a row in the wrong table would yield a bogus key.
struct NamedKey {
    std::string_view name;
    int code;       // one-character key code, or -1
    int scan;       // scan code of an extended key, or -1
};

constexpr std::array<NamedKey, 26> kNamed = {{
    {"F1", -1, kScanF1}, {"F2", -1, kScanF2}, {"F3", -1, kScanF3}, {"F4", -1, kScanF4},
    {"F5", -1, kScanF5}, {"F6", -1, kScanF6}, {"F7", -1, kScanF7}, {"F8", -1, kScanF8},
    {"F9", -1, kScanF9}, {"F10", -1, kScanF10},
    {"Alt+F3", -1, kScanAltF3}, {"Alt+F4", -1, kScanAltF4}, {"Alt+F5", -1, kScanAltF5},
    {"Home", -1, kScanHome}, {"End", -1, kScanEnd}, {"Up", -1, kScanUp}, {"Down", -1, kScanDown},
    {"Left", -1, kScanLeft}, {"Right", -1, kScanRight}, {"PgUp", -1, kScanPgUp},
    {"PgDn", -1, kScanPgDn}, {"Ins", -1, kScanIns}, {"Del", -1, kScanDel},
    {"Shift+Tab", -1, kScanShiftTab}, {"Ctrl+Left", -1, kScanCtrlLeft},
    {"Ctrl+Right", -1, kScanCtrlRight},
}};

constexpr std::array<NamedKey, 5> kControls = {{
    {"Enter", 13, -1}, {"Esc", 27, -1}, {"Tab", 9, -1}, {"Backspace", 8, -1}, {"Ctrl+K", 11, -1},
}};

// The whole text must be the number: "12x" leaves p short of the end and is refused, as is empty
// text.
std::optional<int> Number(std::string_view s, int lo, int hi) {
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || p != s.data() + s.size() || v < lo || v > hi) return std::nullopt;
    return v;
}

KeyText OneChar(int code) { return KeyText(1, static_cast<char>(code)); }

}  // namespace

std::optional<KeyText> KeyFromName(std::string_view name) {
    for (const auto& k : kNamed)
        if (k.name == name) return ExtendedKey(static_cast<std::uint8_t>(k.scan));
    for (const auto& k : kControls)
        if (k.name == name) return OneChar(k.code);
    // "Alt+Q" takes entry 16, 'Q' - 'A'; a lower-case letter does not match.
    if (name.size() == 5 && name.substr(0, 4) == "Alt+" && name[4] >= 'A' && name[4] <= 'Z')
        return ExtendedKey(kLetterScanCodes[name[4] - 'A']);
    if (name.substr(0, 5) == "code:") {
        // Zero is refused, since a leading NUL marks an extended key.
        if (auto v = Number(name.substr(5), 1, 255)) return OneChar(*v);
    }
    if (name.substr(0, 5) == "scan:") {
        if (auto v = Number(name.substr(5), 0, 255)) return ExtendedKey(static_cast<std::uint8_t>(*v));
    }
    // A host's request for a board cell: "cell:LINE,COLUMN", the line from 0.
    if (name.substr(0, 5) == "cell:") {
        const std::string_view place = name.substr(5);
        const auto comma = place.find(',');
        if (comma == std::string_view::npos) return std::nullopt;
        const auto line = Number(place.substr(0, comma), 0, 3);
        // In "cell:2,15,3" the second part is "15,3", which Number refuses.
        const auto column = Number(place.substr(comma + 1), 1, 80);
        if (line && column) return pc::CellRequest({*line, *column});
    }
    return std::nullopt;
}

}  // namespace platform
