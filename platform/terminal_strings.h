// The control strings the renderer and the terminal host drive a terminal with:
// one table of the terminfo capabilities they use, each with the sequence sent
// when no entry is read (a headless run, the tests), and what is prepared from
// them once so that a frame only joins strings.
#pragma once
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/terminfo_expand.h"

namespace platform {

// The capabilities as an entry gives them (padding stripped); empty: the terminal
// lacks it. Parameterized ones are kept unexpanded.
struct TerminalCaps {
    std::string cup, home, cr, cud1, ri, cub1;  // cursor moves: addressed and one step
    std::string cud, cuu, cuf, cub, hpa;        // cursor moves by a count, to a column
    std::string el, ech, ed, clear;             // erase to the row's end, n cells, the screen below; all
    std::string csr, ind, dl, il;               // scroll region; scroll up a line; delete, insert lines
    std::string sgr0, setaf, setab, bold, smul, rev;
    std::string civis, cnorm, smcup, rmcup;
    int colours = 16;  // how many colours setaf and setab take
};

// One row of the table: the terminfo name, where it goes, the sequence sent when
// no entry is read, and whether a read entry that lacks it gets that sequence
// too (control characters that every terminal with cursor addressing obeys).
struct CapRow {
    const char* name;
    std::string TerminalCaps::*field;
    const char* fallback;
    bool everyTerminal;
};
extern const std::array<CapRow, 29> kCapTable;

// An SGR capability taken apart, so that several are sent as one sequence:
// `params` of its one `CSI ... m`, and the bytes beside it (a charset shift that
// sgr0 may carry). `sgr` false: the string is no SGR and is sent as it is.
struct SgrPart {
    std::string raw, other, params;
    bool sgr = false;
};

// What a frame is built from: the capabilities and what they give for the PC's
// colours, worked out once.
struct TerminalStrings {
    TerminalCaps caps;
    // The parameterized ones a frame sends, ready to be filled in.
    CompiledCap cup, cud, cuu, cuf, cub, hpa, ech, csr, dl, il;
    SgrPart reset, bold, underline, reverse;
    std::array<SgrPart, 16> foreground;  // by PC colour; bright ones bold where 8 colours are all
    std::array<SgrPart, 8> background;
    bool brightByBold = false;   // fewer than 16 colours: the bright half is bold
    std::string regionReset;     // the scroll region back to the whole screen; empty: none
    // Showing the cursor also sets its shape (the Linux console's cnorm): the shape
    // is sent after it each time.
    bool showSetsShape = false;
};

// Prepares `caps` for frames.
std::shared_ptr<const TerminalStrings> PrepareStrings(const TerminalCaps& caps);

// Today's sequences, for a run with no entry: what every ANSI terminal takes.
std::shared_ptr<const TerminalStrings> FallbackStrings();

// The capabilities of an entry, looked up by name (nothing for one it lacks).
TerminalCaps CapsFromEntry(const std::function<std::optional<std::string>(const char*)>& lookup, int colours);

// Joins SGR parts into one sequence where every part is one; else one after another.
void AppendSgrParts(std::string& out, const SgrPart* const* parts, std::size_t count);

}  // namespace platform
