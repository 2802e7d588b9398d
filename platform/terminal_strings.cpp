/*
 * Turns a terminal's capability strings into pieces that can be joined cheaply. They come from a
 * lookup in CapsFromEntry or from the table's own sequences in FallbackStrings, both driven by
 * kCapTable. PrepareStrings compiles the parameterized moves, takes the attribute strings apart
 * into SgrPart values and expands the colours by PC number; AppendSgrParts later merges chosen
 * parts into one sequence. An SgrPart with an empty `raw` stands for something the terminal lacks
 * and adds nothing.
 */
#include "platform/terminal_strings.h"

#include <span>
#include <string_view>

#include "platform/terminfo_expand.h"

namespace platform {

// The size must match the number of rows: a missing row would be zero-filled, and the loops over
// the table would use its null name or member pointer.
const std::array<CapRow, 29> kCapTable = {{
    {"cup", &TerminalCaps::cup, "\033[%i%p1%d;%p2%dH", false},
    {"home", &TerminalCaps::home, "\033[H", false},
    {"cr", &TerminalCaps::cr, "\r", true},
    {"cud1", &TerminalCaps::cud1, "\n", true},  // raw mode: a line feed alone
    {"ri", &TerminalCaps::ri, "\033M", false},
    {"cub1", &TerminalCaps::cub1, "\b", true},
    {"cud", &TerminalCaps::cud, "\033[%p1%dB", false},
    {"cuu", &TerminalCaps::cuu, "\033[%p1%dA", false},
    {"cuf", &TerminalCaps::cuf, "\033[%p1%dC", false},
    {"cub", &TerminalCaps::cub, "\033[%p1%dD", false},
    {"hpa", &TerminalCaps::hpa, "\033[%i%p1%dG", false},
    {"el", &TerminalCaps::el, "\033[K", false},
    {"ech", &TerminalCaps::ech, "\033[%p1%dX", false},
    // Sent only with the cursor at home, where erasing the whole screen is the same.
    {"ed", &TerminalCaps::ed, "\033[2J", false},
    {"clear", &TerminalCaps::clear, "\033[H\033[2J", false},
    {"csr", &TerminalCaps::csr, "\033[%i%p1%d;%p2%dr", false},
    {"ind", &TerminalCaps::ind, "\n", false},
    {"dl", &TerminalCaps::dl, "\033[%p1%dM", false},
    {"il", &TerminalCaps::il, "\033[%p1%dL", false},
    {"sgr0", &TerminalCaps::sgr0, "\033[0m", false},
    // ANSI colour numbers: 0-7 as 30-37 (40-47), the bright 8-15 as 90-97.
    {"setaf", &TerminalCaps::setaf, "\033[%?%p1%{8}%<%t3%p1%d%e9%p1%{8}%-%d%;m", false},
    {"setab", &TerminalCaps::setab, "\033[4%p1%dm", false},
    {"bold", &TerminalCaps::bold, "\033[1m", false},
    {"smul", &TerminalCaps::smul, "\033[4m", false},
    {"rev", &TerminalCaps::rev, "\033[7m", false},
    {"civis", &TerminalCaps::civis, "\033[?25l", false},
    {"cnorm", &TerminalCaps::cnorm, "\033[?25h", false},
    {"smcup", &TerminalCaps::smcup, "\033[?1049h", false},
    {"rmcup", &TerminalCaps::rmcup, "\033[?1049l", false},
}};

namespace {

// PC colour -> ANSI colour number (the orders differ: PC 1 is blue, ANSI 1 red).
constexpr std::array<int, 16> kAnsiColour = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

// Accepts the first control sequence if just digits and `;` stand between its `[` and an `m`. `ESC
// ( B ESC [ m` gives other = `ESC ( B` and params = `0`; a string that does not fit keeps sgr
// false.
SgrPart SplitSgr(std::string raw) {
    SgrPart part;
    part.raw = std::move(raw);
    const std::string_view s = part.raw;
    const std::size_t at = s.find("\033[");
    if (at == std::string_view::npos) return part;
    std::size_t end = at + 2;
    while (end < s.size() && ((s[end] >= '0' && s[end] <= '9') || s[end] == ';')) ++end;
    if (end >= s.size() || s[end] != 'm') return part;
    part.other = std::string(s.substr(0, at)) + std::string(s.substr(end + 1));
    // Another control sequence beside it could depend on the order: sent as it is.
    if (part.other.find("\033[") != std::string::npos) return part;
    part.params = s.substr(at + 2, end - at - 2);
    // No parameter means 0 in SGR; written out, it stays a parameter of its own when joined with
    // others.
    if (part.params.empty()) part.params = "0";
    part.sgr = true;
    return part;
}

// A capability that is empty or fails to expand gives an empty part, which joining skips.
SgrPart Expanded(const std::string& cap, int n) {
    if (cap.empty()) return {};
    const CapBytes b = ExpandCapability(cap, n);
    return b.ok ? SplitSgr(std::string(b.View())) : SgrPart{};
}

// Two parts as one: the bold of a bright colour on a terminal of eight.
SgrPart Both(const SgrPart& a, const SgrPart& b) {
    if (a.raw.empty()) return b;
    if (b.raw.empty()) return a;
    SgrPart part;
    part.raw = a.raw + b.raw;
    // If either half is no SGR, `raw` alone carries the pair, with `a` before `b`.
    part.sgr = a.sgr && b.sgr;
    if (part.sgr) {
        part.other = a.other + b.other;
        part.params = a.params + ";" + b.params;
    }
    return part;
}

}  // namespace

// Parts with params `0`, `1` and `31` come out as `ESC [ 0;1;31 m`. Terminals apply parameters
// from left to right, so a reset must come first in `parts` or it undoes what precedes it.
void AppendSgrParts(std::string& out, const SgrPart* const* parts, std::size_t count) {
    const std::span<const SgrPart* const> all(parts, count);
    bool allSgr = true;
    for (const SgrPart* p : all) allSgr = allSgr && (p->raw.empty() || p->sgr);
    if (!allSgr) {
        for (const SgrPart* p : all) out += p->raw;
        return;
    }
    for (const SgrPart* p : all) out += p->other;
    out += "\033[";
    bool first = true;
    for (const SgrPart* p : all) {
        if (p->raw.empty()) continue;
        if (!first) out += ';';
        out += p->params;
        first = false;
    }
    out += 'm';
}

std::shared_ptr<const TerminalStrings> PrepareStrings(const TerminalCaps& caps) {
    auto s = std::make_shared<TerminalStrings>();
    s->caps = caps;
    s->cup = CompileCapability(caps.cup);
    s->cud = CompileCapability(caps.cud);
    s->cuu = CompileCapability(caps.cuu);
    s->cuf = CompileCapability(caps.cuf);
    s->cub = CompileCapability(caps.cub);
    s->hpa = CompileCapability(caps.hpa);
    s->ech = CompileCapability(caps.ech);
    s->csr = CompileCapability(caps.csr);
    s->dl = CompileCapability(caps.dl);
    s->il = CompileCapability(caps.il);
    s->reset = SplitSgr(caps.sgr0);
    s->bold = SplitSgr(caps.bold);
    s->underline = SplitSgr(caps.smul);
    s->reverse = SplitSgr(caps.rev);
    // An entry without a colour count gives -1, which also counts as fewer than 16.
    s->brightByBold = caps.colours < 16;
    // PC 12 is ANSI 9. With 16 colours setaf gets 9; with 8 it gets 1 and the bold part goes in
    // front, giving params `1;31` for the usual strings.
    for (std::size_t pc = 0; pc < 16; ++pc) {
        const int ansi = kAnsiColour[pc];
        s->foreground[pc] = s->brightByBold && ansi >= 8 ? Both(s->bold, Expanded(caps.setaf, ansi - 8))
                                                        : Expanded(caps.setaf, ansi);
    }
    for (std::size_t pc = 0; pc < 8; ++pc) s->background[pc] = Expanded(caps.setab, kAnsiColour[pc]);
    // The DEC form with no parameters is the whole screen, whatever its size.
    const std::string_view csr = caps.csr;
    if (csr.rfind("\033[", 0) == 0 && csr.size() > 2 && csr.back() == 'r') s->regionReset = "\033[r";
    const std::string_view cnorm = caps.cnorm;
    // Looks for a shape request ending in ` q`, or for the console's `ESC [ ? ... c`. back() is
    // reached after a successful find, so cnorm is not empty there.
    s->showSetsShape = cnorm.find(" q") != std::string_view::npos ||
                       (cnorm.find("\033[?") != std::string_view::npos && cnorm.back() == 'c');
    return s;
}

std::shared_ptr<const TerminalStrings> FallbackStrings() {
    // Built on the first call and shared by later ones; `colours` keeps its default of 16, so the
    // bright half uses setaf itself.
    static const std::shared_ptr<const TerminalStrings> fallback = [] {
        TerminalCaps caps;
        for (const CapRow& row : kCapTable) caps.*row.field = row.fallback;
        return PrepareStrings(caps);
    }();
    return fallback;
}

TerminalCaps CapsFromEntry(const std::function<std::optional<std::string>(const char*)>& lookup, int colours) {
    TerminalCaps caps;
    for (const CapRow& row : kCapTable) {
        const std::optional<std::string> value = lookup(row.name);
        // An empty value counts as a missing one. Padding goes before anything is compiled or
        // split, since `$<5>` would otherwise be sent as text.
        if (value && !value->empty()) caps.*row.field = StripPadding(*value);
        else if (row.everyTerminal) caps.*row.field = row.fallback;
    }
    caps.colours = colours;
    return caps;
}

}  // namespace platform
