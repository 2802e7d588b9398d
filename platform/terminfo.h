// What the terminal's terminfo entry says it can do, read once at start-up, and
// the character set of the user's locale.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/terminal_strings.h"

namespace platform {

struct TerminalCapabilities {
    bool known = false;        // TERM named an entry the database has
    int colours = -1;          // `colors`; -1 when the entry gives none
    bool backColourErase = false;  // `bce`
    bool directColour = false;     // the `RGB` or `Tc` extension: 24-bit colour
    // `cup`, on a terminal that is no hardcopy one (`hc`): a screen can be drawn.
    bool cursorAddressing = false;
    bool alternateScreen = false;  // `smcup`: a screen of its own for the program
    // Line drawing: `acsc` pairs (a VT100 key, then the byte the terminal draws it
    // with), and the strings that shift into and out of that set and enable it.
    std::string acsPairs, enterAcs, exitAcs, enableAcs;
    // The keys' sequences as the entry gives them: sequence -> PC scan code.
    std::vector<std::pair<std::string, std::uint8_t>> keys;
    // The control strings of the entry that frames and the way in and out are
    // sent with (the table of terminal_strings.h).
    TerminalCaps controls;
};

// Reads the entry of `term` from the terminfo database. Never prints, never ends
// the program and never writes to the terminal: an empty or unknown `term` gives
// an unknown entry.
TerminalCapabilities ReadTerminalCapabilities(const std::string& term);

// The character set of the locale the environment names for LC_CTYPE ("UTF-8",
// "ISO-8859-1", "ANSI_X3.4-1968" for the C locale), without changing the
// program's own locale.
std::string LocaleCodeset();

}  // namespace platform
