// The host that runs in a real terminal: raw keys, diff-rendered screen, bell, printer.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "platform/cp437.h"
#include "platform/host.h"
#include "platform/printer.h"
#include "platform/terminfo.h"

namespace platform {

struct TerminalOptions {
    bool forceMonochrome = false;   // --mono
    // Where printed jobs go (appended to a file, or handed to a command, `lp`), and
    // what became of them: shared, so that the program can tell it once the
    // terminal is given back.
    std::shared_ptr<Printer> printer = std::make_shared<Printer>();
    // Double-width rows for a 40-column picture where the terminal draws them.
    bool allowDoubleWidth = true;
    // Starts the lines the host writes on standard error as a signal ends it.
    std::string programName;
    // Where the puzzle in progress is kept, written by a thread of its own and
    // flushed when a signal ends the program; empty: nothing is kept.
    std::string keepDirectory;
};

// How long PrintEnd waits for a print command to end before the program goes
// on: long enough for a command that refuses at once (a queue that rejects
// jobs) to be asked about at the printer prompt.
inline constexpr int kPrintGraceMs = 1000;

// What the terminal can draw.
struct TerminalTraits {
    bool monochrome = false;   // NO_COLOR, --mono, or a terminal type without colours
    bool trueColor = false;    // takes 24-bit colour
    bool doubleWidth = false;  // draws DECDWL rows
    bool linuxConsole = false; // cursor shapes and clearing of the Linux console
    bool backColourErase = true;  // erased cells take the current background
    bool alternateScreen = true;  // the entry has one (`smcup`), or is not known
    bool utf8 = true;          // the locale's character set is UTF-8
    // Without UTF-8: the terminal's line-drawing set (empty: everything as ASCII),
    // and what enables it once on entering.
    LineDrawing lineDrawing;
    std::string enableLineDrawing;
};

// What the traits are judged from.
struct TerminalFacts {
    // The variables that are set (name -> value): TERM, NO_COLOR, COLORTERM,
    // XTERM_VERSION, KONSOLE_VERSION, TMUX, STY.
    std::map<std::string, std::string> env;
    TerminalCapabilities caps;       // TERM's terminfo entry
    std::string codeset = "UTF-8";   // the locale's character set
};

// The terminfo entry decides; the environment only overrides it where it knows
// better (the comment at the definition says how each variable counts).
TerminalTraits DetectTerminalTraits(const TerminalFacts& facts, bool forceMonochrome);

// Takes over the terminal (raw mode, alternate screen); the host's destructor,
// and every signal that ends the process, give it back as it was.
// Throws FatalError when standard input is not a terminal, or when TERM names one
// that cannot place its cursor.
std::unique_ptr<Host> MakeTerminalHost(const TerminalOptions& options);

}  // namespace platform
