// The way out of every kind of terminal undoes the way in: read as a terminal
// would read them, the enter bytes and then the leave bytes put every mode back
// to what a terminal starts with.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal_modes.h"

namespace platform {
namespace {

// Control strings as entries give them: none read (the ANSI ones), and the
// capabilities in which three entries differ from those.
using Entry = std::map<std::string, std::string>;
const std::map<std::string, Entry> kEntries = {
    {"none", {}},
    {"xterm-256color",
     {{"smcup", "\033[?1049h\033[22;0;0t"}, {"rmcup", "\033[?1049l\033[23;0;0t"}, {"sgr0", "\033(B\033[m"},
      {"cnorm", "\033[?12l\033[?25h"}, {"civis", "\033[?25l"}, {"csr", "\033[%i%p1%d;%p2%dr"},
      {"clear", "\033[H\033[2J"}}},
    {"linux",
     {{"sgr0", "\033[m\017"}, {"cnorm", "\033[?25h\033[?0c"}, {"civis", "\033[?25l\033[?1c"},
      {"csr", "\033[%i%p1%d;%p2%dr"}, {"clear", "\033[H\033[J"}}},
    {"vt100", {{"sgr0", "\033[m\017$<2>"}, {"csr", "\033[%i%p1%d;%p2%dr"}, {"clear", "\033[H\033[J$<50>"}}},
};

std::shared_ptr<const TerminalStrings> StringsOf(const std::string& name) {
    const Entry& entry = kEntries.at(name);
    if (entry.empty()) return FallbackStrings();
    return PrepareStrings(CapsFromEntry(
        [&](const char* cap) -> std::optional<std::string> {
            const auto it = entry.find(cap);
            if (it == entry.end()) return std::nullopt;
            return it->second;
        },
        8));
}

// Every kind of terminal with every entry's strings.
std::vector<TerminalModes> AllModes() {
    std::vector<TerminalModes> all;
    for (const auto& [name, entry] : kEntries)
        for (TerminalKind kind : kTerminalKinds) {
            TerminalModes m = MakeTerminalModes(kind, *StringsOf(name));
            if (kind == TerminalKind::Standard && !entry.empty() && !entry.count("smcup")) continue;
            all.push_back(m);
        }
    return all;
}

std::string NameOf(const TerminalModes& m) { return std::string(m.name) + " " + testing::PrintToString(m.leave); }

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
    for (const TerminalModes& kind : AllModes()) {
        std::map<std::string, bool> entered;
        Apply(kind.enter, entered);
        ASSERT_TRUE(entered.count("?7")) << NameOf(kind) << ": no mode to test with";
        EXPECT_EQ(entered.count("?1049") != 0, kind.kind != TerminalKind::NoAlternateScreen) << NameOf(kind);
        std::map<std::string, bool> left = entered;
        Apply(kind.leave, left);
        for (const auto& [mode, value] : left)
            EXPECT_EQ(value, mode == "keypad" ? false : ResetValue(mode))
                << NameOf(kind) << ": mode " << mode << " not given back";
    }
}

TEST(TerminalModes, LeavingUndoesWhatFramesLeaveBehind) {
    for (const TerminalModes& kind : AllModes()) {
        bool attributes = false, scrollRegion = false, syncEnded = false, cursorShape = false;
        for (const Sequence& s : Parse(kind.leave)) {
            if (!s.csi) continue;
            attributes |= s.final == 'm' && (s.params.empty() || s.params == "0");
            scrollRegion |= s.final == 'r' && s.params.empty();
            syncEnded |= s.final == 'l' && s.params == "?2026";
            // DECSCUSR 0, or the Linux console's default cursor
            cursorShape |= (s.final == 'q' && s.params == "0 ") || (s.final == 'c' && s.params == "?0");
        }
        EXPECT_TRUE(attributes) << NameOf(kind);
        EXPECT_TRUE(scrollRegion) << NameOf(kind);
        EXPECT_TRUE(syncEnded) << NameOf(kind);
        EXPECT_TRUE(cursorShape) << NameOf(kind);
    }
}

// Whatever came after the main screen is back would draw on the user's own screen;
// without an alternate screen, the picture is cleared last instead.
TEST(TerminalModes, TheMainScreenComesBackLast) {
    for (const TerminalModes& kind : AllModes()) {
        const bool alternate = kind.kind != TerminalKind::NoAlternateScreen;
        const std::size_t mainScreen = kind.leave.find("\033[?1049l");
        EXPECT_EQ(mainScreen != std::string::npos, alternate) << NameOf(kind);
        if (!alternate) continue;
        // Only the rest of the entry's own way back (xterm's restores the window title).
        const std::string_view after = std::string_view(kind.leave).substr(mainScreen + 8);
        for (const Sequence& s : Parse(after))
            EXPECT_TRUE(s.csi && s.final == 't') << NameOf(kind) << ": a sequence after the main screen is back";
    }
}

TEST(TerminalModes, WithoutAnAlternateScreenThePictureIsClearedLast) {
    for (const TerminalModes& kind : AllModes()) {
        if (kind.kind != TerminalKind::NoAlternateScreen) continue;
        EXPECT_TRUE(kind.leave.ends_with("\033[H\033[2J") || kind.leave.ends_with("\033[H\033[J"))
            << NameOf(kind) << ": the picture is left behind";
        EXPECT_EQ(kind.leave.find('$'), std::string::npos) << NameOf(kind) << ": padding written as text";
    }
}

}  // namespace
}  // namespace platform
