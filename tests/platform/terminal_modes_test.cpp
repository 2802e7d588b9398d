// The way out of every kind of terminal undoes the way in: read as a terminal
// would read them, the enter bytes and then the leave bytes put every mode back
// to what a terminal starts with.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal_modes.h"

namespace platform {
namespace {

// What a freshly reset VT-style terminal has on; every other private mode is off.
const std::map<std::string, bool> kModesOnAtReset = {
    {"?7", true},   // autowrap
    {"?25", true},  // cursor shown
};

bool ResetValue(const std::string& mode) {
    auto it = kModesOnAtReset.find(mode);
    return it != kModesOnAtReset.end() && it->second;
}

struct Sequence {
    std::string params;  // between CSI and the final byte, intermediates included
    char final = 0;
    bool csi = false;
    std::size_t at = 0;  // where it starts
};

// The escape sequences of `bytes`: CSI ones with their parameters, and the
// two-byte ESC ones (final only).
std::vector<Sequence> Parse(std::string_view bytes) {
    std::vector<Sequence> out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\033' || i + 1 >= bytes.size()) continue;
        Sequence s;
        s.at = i;
        if (bytes[i + 1] != '[') {
            s.final = bytes[i + 1];
            out.push_back(s);
            ++i;
            continue;
        }
        s.csi = true;
        std::size_t j = i + 2;
        while (j < bytes.size() && (bytes[j] < 0x40 || bytes[j] > 0x7E)) s.params += bytes[j++];
        if (j < bytes.size()) s.final = bytes[j];
        out.push_back(s);
        i = j;
    }
    return out;
}

// Private modes set or reset by `bytes`, applied over `state` in order; the
// keypad (ESC = application, ESC > numeric) counts as the mode "keypad".
void Apply(std::string_view bytes, std::map<std::string, bool>& state) {
    for (const Sequence& s : Parse(bytes)) {
        if (!s.csi && (s.final == '=' || s.final == '>')) state["keypad"] = s.final == '=';
        if (!s.csi || (s.final != 'h' && s.final != 'l') || s.params.empty() || s.params[0] != '?') continue;
        std::size_t start = 1;
        for (;;) {  // ?a;b;c sets several at once
            const std::size_t end = s.params.find(';', start);
            state["?" + s.params.substr(start, end - start)] = s.final == 'h';
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
}

TEST(TerminalModes, LeavingPutsBackEveryModeEnteringChanged) {
    for (const TerminalModes& kind : kTerminalModes) {
        std::map<std::string, bool> entered;
        Apply(kind.enter, entered);
        ASSERT_TRUE(entered.count("?7")) << kind.name << ": no mode to test with";
        EXPECT_EQ(entered.count("?1049") != 0, kind.kind != TerminalKind::NoAlternateScreen) << kind.name;
        std::map<std::string, bool> left = entered;
        Apply(kind.leave, left);
        for (const auto& [mode, value] : left)
            EXPECT_EQ(value, mode == "keypad" ? false : ResetValue(mode))
                << kind.name << ": mode " << mode << " not given back";
    }
}

TEST(TerminalModes, LeavingUndoesWhatFramesLeaveBehind) {
    for (const TerminalModes& kind : kTerminalModes) {
        bool attributes = false, scrollRegion = false, syncEnded = false, cursorShape = false;
        for (const Sequence& s : Parse(kind.leave)) {
            if (!s.csi) continue;
            attributes |= s.final == 'm' && (s.params.empty() || s.params == "0");
            scrollRegion |= s.final == 'r' && s.params.empty();
            syncEnded |= s.final == 'l' && s.params == "?2026";
            // DECSCUSR 0, or the Linux console's default cursor
            cursorShape |= (s.final == 'q' && s.params == "0 ") || (s.final == 'c' && s.params == "?0");
        }
        EXPECT_TRUE(attributes) << kind.name;
        EXPECT_TRUE(scrollRegion) << kind.name;
        EXPECT_TRUE(syncEnded) << kind.name;
        EXPECT_TRUE(cursorShape) << kind.name;
    }
}

// Whatever came after the main screen is back would draw on the user's own screen;
// without an alternate screen, the picture is cleared last instead.
TEST(TerminalModes, TheMainScreenComesBackLast) {
    for (const TerminalModes& kind : kTerminalModes) {
        const bool alternate = kind.kind != TerminalKind::NoAlternateScreen;
        bool left = false;
        for (const Sequence& s : Parse(kind.leave)) {
            if (s.csi && s.params == "?1049") {
                EXPECT_TRUE(alternate && s.final == 'l') << kind.name;
            }
            if (alternate && s.csi && s.params == "?1049" && s.final == 'l') left = true;
            else if (left) ADD_FAILURE() << kind.name << ": a sequence after the main screen is back";
        }
        if (alternate) EXPECT_TRUE(left) << kind.name;
        else EXPECT_TRUE(kind.leave.ends_with("\033[H\033[2J")) << kind.name << ": the picture is left behind";
    }
}

}  // namespace
}  // namespace platform
