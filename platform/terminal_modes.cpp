#include "platform/terminal_modes.h"

namespace platform {

TerminalModes MakeTerminalModes(TerminalKind kind, const TerminalStrings& t) {
    const TerminalCaps& c = t.caps;
    const bool console = kind == TerminalKind::LinuxConsole;
    const bool alternate = kind != TerminalKind::NoAlternateScreen;
    TerminalModes m{kind, console ? "linux" : alternate ? "standard" : "no alternate screen", {}, {}};
    if (alternate) m.enter += console && c.smcup.empty() ? std::string(kAlternateScreen) : c.smcup;
    m.enter += kNoAutowrap;
    m.enter += c.civis;  // hidden until the program shows it
    m.enter += kEnterModeBytes;

    m.leave += kEndSynchronized;
    m.leave += t.regionReset;  // no scroll region
    m.leave += c.sgr0;         // default attributes
    m.leave += c.cnorm;        // cursor shown
    m.leave += console ? kConsoleCursorShape : kStandardCursorShape;
    m.leave += kLeaveModeBytes;
    // Where the picture would stay on the user's screen, it is cleared.
    if (kind != TerminalKind::Standard) m.leave += c.clear;
    if (alternate) m.leave += console && c.rmcup.empty() ? std::string(kMainScreen) : c.rmcup;
    return m;
}

}  // namespace platform
