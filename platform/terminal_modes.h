// The bytes that take a terminal over and give it back, one pair per kind of
// terminal, from its entry's control strings.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "platform/terminal_strings.h"

namespace platform {

// NoAlternateScreen: an entry without `smcup` (a VT100): the program draws on the
// terminal's one screen and clears it on leaving.
enum class TerminalKind { Standard, LinuxConsole, NoAlternateScreen };

struct TerminalModes {
    TerminalKind kind;
    std::string_view name;
    std::string enter;  // after raw mode is set
    // Written whole by signal handlers too, so it is one prepared string. It puts
    // back every mode `enter` changed, and what frames leave behind (attributes,
    // scroll region, cursor shape, a cut-off synchronized update).
    std::string leave;
};

inline constexpr std::array<TerminalKind, 3> kTerminalKinds = {
    TerminalKind::Standard, TerminalKind::LinuxConsole, TerminalKind::NoAlternateScreen};

constexpr std::string_view kNoAutowrap = "\033[?7l";  // the bottom-right cell never scrolls
constexpr std::string_view kEnterModeBytes =
    "\033[?1036h"  // xterm: Alt sends ESC + key
    "\033[?1l"     // cursor keys in normal mode
    "\033>"        // no application keypad
    "\033[?1000l"  // no mouse reporting
    "\033[?2004l"; // no bracketed paste: a paste arrives as typed keys

// Parts of the leave bytes. The kinds leave the same modes; they differ only in
// how the cursor shape is reset and in clearing the picture first.
constexpr std::string_view kEndSynchronized = "\033[?2026l";  // a cut-off frame began one
constexpr std::string_view kStandardCursorShape = "\033[0 q";  // the terminal's own
constexpr std::string_view kConsoleCursorShape = "\033[?0c";   // the console's default
constexpr std::string_view kLeaveModeBytes =
    "\033[?7h"      // autowrap back on
    "\033[?1036l";  // Alt as the terminal had it
// The sequences the Linux console's kind keeps where its entry has none: a
// multiplexer that says linux may have an alternate screen, and the console ignores them.
constexpr std::string_view kAlternateScreen = "\033[?1049h";
constexpr std::string_view kMainScreen = "\033[?1049l";

// The way in and out of a terminal of `kind` driven by `t`.
TerminalModes MakeTerminalModes(TerminalKind kind, const TerminalStrings& t);

}  // namespace platform
