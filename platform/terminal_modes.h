// The bytes that take a terminal over and give it back, one pair per kind of terminal.
#pragma once
#include <array>
#include <cstddef>
#include <string_view>

namespace platform {

// NoAlternateScreen: an entry without `smcup` (a VT100): the program draws on the
// terminal's one screen and clears it on leaving.
enum class TerminalKind { Standard, LinuxConsole, NoAlternateScreen };

struct TerminalModes {
    TerminalKind kind;
    std::string_view name;
    std::string_view enter;  // after raw mode is set
    // Written whole by signal handlers too, so it is one prepared string. It puts
    // back every mode `enter` changed, and what frames leave behind (attributes,
    // scroll region, cursor shape, a cut-off synchronized update).
    std::string_view leave;
};

constexpr std::string_view kAlternateScreen = "\033[?1049h";
constexpr std::string_view kEnterModeBytes =
    "\033[?7l"     // no autowrap: the bottom-right cell never scrolls
    "\033[?25l"    // cursor hidden until the program shows it
    "\033[?1036h"  // xterm: Alt sends ESC + key
    "\033[?1l"     // cursor keys in normal mode
    "\033>"        // no application keypad
    "\033[?1000l"  // no mouse reporting
    "\033[?2004l"; // no bracketed paste: a paste arrives as typed keys

// Parts of the leave bytes. Both kinds leave the same modes; they differ only in
// how the cursor shape is reset and in clearing the picture first.
constexpr std::string_view kLeaveFrameBytes =
    "\033[?2026l"  // end a synchronized update that a cut-off frame began
    "\033[r"       // no scroll region
    "\033[0m"      // default attributes
    "\033[?25h";   // cursor shown
constexpr std::string_view kStandardCursorShape = "\033[0 q";  // the terminal's own
constexpr std::string_view kConsoleCursorShape = "\033[?0c";   // the console's default
constexpr std::string_view kLeaveModeBytes =
    "\033[?7h"      // autowrap back on
    "\033[?1036l";  // Alt as the terminal had it
constexpr std::string_view kClearPicture = "\033[H\033[2J";
constexpr std::string_view kMainScreen = "\033[?1049l";

// The parts one after another in one static string: a signal handler writes it whole.
template <const std::string_view&... Parts>
struct Joined {
    static constexpr auto chars = [] {
        std::array<char, (Parts.size() + ...)> out{};
        std::size_t at = 0;
        for (std::string_view part : {Parts...})
            for (char c : part) out[at++] = c;
        return out;
    }();
    static constexpr std::string_view view{chars.data(), chars.size()};
};

inline constexpr std::array<TerminalModes, 3> kTerminalModes = {{
    {TerminalKind::Standard, "standard", Joined<kAlternateScreen, kEnterModeBytes>::view,
     Joined<kLeaveFrameBytes, kStandardCursorShape, kLeaveModeBytes, kMainScreen>::view},
    // The console itself has no alternate screen, but a multiplexer may report
    // TERM=linux and have one; so the same modes are left, and the picture is
    // cleared first, where on a console it would otherwise stay.
    {TerminalKind::LinuxConsole, "linux", Joined<kAlternateScreen, kEnterModeBytes>::view,
     Joined<kLeaveFrameBytes, kConsoleCursorShape, kLeaveModeBytes, kClearPicture, kMainScreen>::view},
    {TerminalKind::NoAlternateScreen, "no alternate screen", kEnterModeBytes,
     Joined<kLeaveFrameBytes, kStandardCursorShape, kLeaveModeBytes, kClearPicture>::view},
}};

constexpr const TerminalModes& ModesFor(TerminalKind kind) {
    for (const auto& m : kTerminalModes)
        if (m.kind == kind) return m;
    return kTerminalModes.front();
}

}  // namespace platform
