// The bytes that take a terminal over and give it back, one pair per kind of terminal.
#pragma once
#include <array>
#include <string_view>

namespace platform {

enum class TerminalKind { Standard, LinuxConsole };

struct TerminalModes {
    TerminalKind kind;
    std::string_view name;
    std::string_view enter;  // after raw mode is set
    // Written whole by signal handlers too, so it is one prepared string. It puts
    // back every mode `enter` changed, and what frames leave behind (attributes,
    // scroll region, cursor shape, a cut-off synchronized update).
    std::string_view leave;
};

constexpr std::string_view kEnterBytes =
    "\033[?1049h"  // alternate screen
    "\033[?7l"     // no autowrap: the bottom-right cell never scrolls
    "\033[?25l"    // cursor hidden until the program shows it
    "\033[?1036h"  // xterm: Alt sends ESC + key
    "\033[?1l"     // cursor keys in normal mode
    "\033>"        // no application keypad
    "\033[?1000l"  // no mouse reporting
    "\033[?2004l"; // no bracketed paste: a paste arrives as typed keys

inline constexpr std::array<TerminalModes, 2> kTerminalModes = {{
    {TerminalKind::Standard, "standard",
     kEnterBytes,
     "\033[?2026l"     // end a synchronized update that a cut-off frame began
     "\033[r"          // no scroll region
     "\033[0m"         // default attributes
     "\033[?25h"       // cursor shown
     "\033[0 q"        // the terminal's own cursor shape
     "\033[?7h"        // autowrap back on
     "\033[?1036l"     // Alt as the terminal had it
     "\033[?1049l"},   // main screen
    // The console itself has no alternate screen, but a multiplexer may report
    // TERM=linux and have one; so the same modes are left, and the picture is
    // cleared first, where on a console it would otherwise stay.
    {TerminalKind::LinuxConsole, "linux",
     kEnterBytes,
     "\033[?2026l"     // end a synchronized update that a cut-off frame began
     "\033[r"          // no scroll region
     "\033[0m"         // default attributes
     "\033[?25h"       // cursor shown
     "\033[?0c"        // the console's default cursor shape
     "\033[?7h"        // autowrap back on
     "\033[?1036l"     // Alt as the terminal had it
     "\033[H\033[2J"   // clear what the program drew
     "\033[?1049l"},   // main screen, where there is an alternate one
}};

constexpr const TerminalModes& ModesFor(TerminalKind kind) {
    for (const auto& m : kTerminalModes)
        if (m.kind == kind) return m;
    return kTerminalModes.front();
}

}  // namespace platform
