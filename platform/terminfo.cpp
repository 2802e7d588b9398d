#include "platform/terminfo.h"

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <langinfo.h>
#include <unistd.h>

// Last: the terminfo headers define a great many short macro names.
#include <curses.h>
#include <term.h>

#include "platform/key_names.h"

namespace platform {
namespace {

// The keys the programs take, by their terminfo names.
struct KeyCapability {
    const char* name;
    std::uint8_t scan;
};
constexpr KeyCapability kKeyCapabilities[] = {
    {"kcuu1", kScanUp},   {"kcud1", kScanDown},  {"kcub1", kScanLeft}, {"kcuf1", kScanRight},
    {"khome", kScanHome}, {"kend", kScanEnd},    {"kich1", kScanIns},  {"kdch1", kScanDel},
    {"kpp", kScanPgUp},   {"knp", kScanPgDn},    {"kcbt", kScanShiftTab},
    {"kf1", kScanF1},     {"kf2", kScanF2},      {"kf3", kScanF3},     {"kf4", kScanF4},
    {"kf5", kScanF5},     {"kf6", kScanF6},      {"kf7", kScanF7},     {"kf8", kScanF8},
    {"kf9", kScanF9},     {"kf10", kScanF10},
};

// A string capability, or nothing when the entry has none. tigetstr answers -1
// for a name that is no string capability.
std::string StringCap(const char* name) {
    const char* s = tigetstr(name);
    if (s == nullptr || reinterpret_cast<std::intptr_t>(s) == -1) return {};
    return s;
}

bool FlagCap(const char* name) { return tigetflag(name) > 0; }

}  // namespace

TerminalCapabilities ReadTerminalCapabilities(const std::string& term) {
    TerminalCapabilities caps;
    if (term.empty()) return caps;
    // setupterm looks at the descriptor it is given to learn the size: /dev/null
    // keeps it off the real terminal. With the error out-parameter it reports a
    // missing entry instead of printing and exiting.
    const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    int error = 0;
    const int r = setupterm(term.c_str(), quiet >= 0 ? quiet : STDERR_FILENO, &error);
    if (quiet >= 0) ::close(quiet);
    if (r != OK || error != 1) return caps;
    caps.known = true;
    caps.colours = tigetnum("colors");
    caps.backColourErase = FlagCap("bce");
    caps.cursorAddressing = !StringCap("cup").empty() && !FlagCap("hc");
    caps.alternateScreen = !StringCap("smcup").empty();
    // `RGB` may be a flag, a number or a string (ncurses' extensions); `Tc` is tmux's.
    caps.directColour = FlagCap("RGB") || tigetnum("RGB") > 0 || !StringCap("RGB").empty() || FlagCap("Tc");
    caps.acsPairs = StringCap("acsc");
    caps.enterAcs = StringCap("smacs");
    caps.exitAcs = StringCap("rmacs");
    caps.enableAcs = StringCap("enacs");
    for (const auto& k : kKeyCapabilities) {
        std::string seq = StringCap(k.name);
        if (!seq.empty()) caps.keys.emplace_back(std::move(seq), k.scan);
    }
    caps.controls = CapsFromEntry(
        [](const char* name) -> std::optional<std::string> {
            std::string value = StringCap(name);
            if (value.empty()) return std::nullopt;
            return value;
        },
        caps.colours);
    del_curterm(cur_term);
    return caps;
}

std::string LocaleCodeset() {
    // A locale of our own: the program's global locale stays "C", so that nothing
    // else (character classes of code page 437 bytes) changes with the user's.
    constexpr const char* kAscii = "ANSI_X3.4-1968";  // the C locale's, where setlocale falls back
    locale_t loc = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (loc == static_cast<locale_t>(nullptr)) return kAscii;
    std::string codeset = ::nl_langinfo_l(CODESET, loc);
    ::freelocale(loc);
    // A statically linked program (the viewer) loads no locale data and always
    // answers the C locale's; the name the environment gives it then tells.
    if (codeset == kAscii) {
        for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
            const char* value = std::getenv(name);
            if (value == nullptr || *value == '\0') continue;
            const std::string locale = value;
            const std::size_t dot = locale.find('.');
            if (dot != std::string::npos) codeset = locale.substr(dot + 1, locale.find('@', dot) - dot - 1);
            break;
        }
    }
    return codeset;
}

}  // namespace platform
