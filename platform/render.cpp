#include "platform/render.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/cp437.h"
#include "platform/pc_colours.h"
#include "platform/terminfo_expand.h"

namespace platform {
namespace {

constexpr unsigned kMarks = kUnderline | kReverse;  // what shows even on a blank

unsigned Background(unsigned attr) { return (attr >> 4) & 7; }

// Cells with the same style key are drawn with the same SGR.
unsigned StyleKey(unsigned attr, ColorMode mode) {
    return mode == ColorMode::Monochrome ? MonoLook(attr) & ~unsigned{kBlank} : attr & 0x7Fu;
}

// A cell that shows no glyph: what it looks like depends on its background alone
// (in monochrome, on underline and reverse).
// The helpers called for every cell are kept inline: frames are built on every key.
#define QR_HOT [[gnu::always_inline]] inline

QR_HOT bool IsBlank(Cell c, ColorMode mode) {
    return c.ch == ' ' || c.ch == 0 || (mode == ColorMode::Monochrome && (MonoLook(c.attr) & kBlank));
}

// What the terminal shows for a cell, as one number: equal numbers look alike.
QR_HOT std::uint32_t LookKey(Cell c, ColorMode mode) {
    if (mode != ColorMode::Monochrome) {  // the common case, kept short
        return c.ch == ' ' || c.ch == 0 ? 0x2000u | (c.attr & 0x70u) : std::uint32_t{c.ch} << 8 | (c.attr & 0x7Fu);
    }
    if (!IsBlank(c, mode)) return std::uint32_t{c.ch} << 8 | StyleKey(c.attr, mode);
    const unsigned look = mode == ColorMode::Monochrome ? (MonoLook(c.attr) & kMarks) : (c.attr & 0x70u);
    return std::uint32_t{' '} << 8 | look;
}

// Most cells that look alike are the same bytes: that test comes first.
QR_HOT bool LooksDiffer(Cell a, Cell b, ColorMode mode) { return !(a == b) && LookKey(a, mode) != LookKey(b, mode); }

// A blank that an erase with the pen on `attr` would leave: never a mark that
// depends on the foreground, which erasing does not give.
QR_HOT bool Erasable(Cell c, ColorMode mode) {
    return IsBlank(c, mode) && (mode != ColorMode::Monochrome || (MonoLook(c.attr) & kMarks) == 0);
}

int Digits(int n) {
    int d = 1;
    while (n >= 10) {
        n /= 10;
        ++d;
    }
    return d;
}

void AppendNumber(std::string& out, unsigned n) {
    char digits[10];
    int len = 0;
    do {
        digits[len++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    while (len > 0) out += digits[--len];
}


void AppendRgb(std::string& out, const char* lead, Rgb c) {
    out += lead;
    AppendNumber(out, unsigned{c.r});
    out += ';';
    AppendNumber(out, unsigned{c.g});
    out += ';';
    AppendNumber(out, unsigned{c.b});
}

// The whole attribute, so that nothing of an unknown pen is left over.
void AppendSgr(std::string& out, unsigned attr, ColorMode mode, const TerminalStrings& t) {
    const unsigned fg = attr & 0x0F, bg = Background(attr);
    switch (mode) {
        case ColorMode::Sixteen: {
            const SgrPart* parts[] = {&t.reset, &t.foreground[fg], &t.background[bg]};
            AppendSgrParts(out, parts, 3);
            break;
        }
        case ColorMode::TrueColor:
            // Beyond what entries describe: sent where the terminal is known to take it.
            if (t.reset.sgr) {
                out += t.reset.other;
                out += "\033[";
                out += t.reset.params;
            } else {
                out += t.reset.raw;
                out += "\033[0";
            }
            AppendRgb(out, ";38;2;", VgaColour(fg));
            AppendRgb(out, ";48;2;", VgaColour(bg));
            out += 'm';
            break;
        case ColorMode::Monochrome: {
            const unsigned look = MonoLook(attr);
            const SgrPart* parts[4] = {&t.reset};
            std::size_t n = 1;
            if (look & kBold) parts[n++] = &t.bold;
            if (look & kUnderline) parts[n++] = &t.underline;
            if (look & kReverse) parts[n++] = &t.reverse;
            AppendSgrParts(out, parts, n);
            break;
        }
    }
}

// Only the colours that change, once the pen is known: colour modes never set
// anything but the two colours, so nothing can be left over. Where the bright
// colours are bold, a change of brightness takes the whole attribute.
void AppendColourChange(std::string& out, unsigned from, unsigned to, ColorMode mode, const TerminalStrings& t) {
    const bool fg = (from & 0x0F) != (to & 0x0F), bg = Background(from) != Background(to);
    if (mode == ColorMode::TrueColor) {
        out += "\033[";
        if (fg) AppendRgb(out, "38;2;", VgaColour(to));
        if (fg && bg) out += ';';
        if (bg) AppendRgb(out, "48;2;", VgaColour(Background(to)));
        out += 'm';
        return;
    }
    if (t.brightByBold && ((from ^ to) & 0x08) != 0) {
        AppendSgr(out, to, mode, t);
        return;
    }
    const SgrPart* parts[2];
    std::size_t n = 0;
    if (fg) parts[n++] = &t.foreground[to & 0x0F];
    if (bg) parts[n++] = &t.background[Background(to)];
    AppendSgrParts(out, parts, n);
}

int GlyphBytes(std::uint8_t ch, bool utf8) {
    const char32_t cp = Cp437ToUnicode(ch);
    return !utf8 || cp < 0x80 ? 1 : cp < 0x800 ? 2 : 3;
}

void AppendCursorShape(std::string& out, CursorShape shape, bool linuxConsole) {
    const bool insert = shape == CursorShape::Insert;
    if (linuxConsole) out += insert ? "\033[?8c" : "\033[?2c";
    else out += insert ? "\033[2 q" : "\033[4 q";  // steady block : steady underline
}

// A frame no longer than this reaches the terminal in one read: a pseudo-terminal
// passes a write on in pieces of 2 KB, and emulators read 4 KB or more at a time.
constexpr std::size_t kOneReadBytes = 256;

// Cells are two plain bytes, so rows compare as memory.
static_assert(sizeof(Cell) == 2);

bool SameCells(const Cell* a, const Cell* b, int count) {
    return std::memcmp(a, b, static_cast<std::size_t>(count) * sizeof(Cell)) == 0;
}

bool CursorShown(const Screen& s) {
    return s.cursorVisible && ScreenContains(s, s.cursorRow, s.cursorCol);
}

bool SameCursor(const Screen& a, const Screen& b) {
    if (CursorShown(a) != CursorShown(b)) return false;
    return !CursorShown(a) || (a.cursorRow == b.cursorRow && a.cursorCol == b.cursorCol &&
                               a.cursorShape == b.cursorShape);
}

// Rows that moved are found as the same bytes: a hash of the cells picks the candidates.
std::uint32_t RowHash(const Cell* row, int cols) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(row);
    const std::size_t size = static_cast<std::size_t>(cols) * sizeof(Cell);
    std::uint64_t h = 0x9E3779B97F4A7C15u;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {  // eight bytes at a time: rows are hashed every frame
        std::uint64_t w;
        std::memcpy(&w, bytes + i, 8);
        h = (h ^ w) * 0x100000001B3u;
        h ^= h >> 29;
    }
    for (; i < size; ++i) h = (h ^ bytes[i]) * 0x100000001B3u;
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

// Roughly the bytes that bring row `now` up to date: the cells that differ, a move
// for each run of them, no more than an erase for a run of blanks. `was(c)` is what
// column c (0-based) shows now: where it holds the same bytes nothing differs, so
// only the columns between the first and the last cell that changed are looked at.
template <typename Was>
int UpdateEstimate(const Cell* now, int cols, ColorMode mode, Was was) {
    int first = 0, end = cols;
    while (first < end && was(first) == now[first]) ++first;
    while (end > first && was(end - 1) == now[end - 1]) --end;
    auto differs = [&](int c) { return LooksDiffer(was(c), now[c], mode); };
    int bytes = 0, blanks = 0;
    bool inRun = false;
    for (int c = first; c < end; ++c) {
        const bool d = differs(c);
        if (d && !inRun) bytes += 4;
        inRun = d;
        blanks = d && Erasable(now[c], mode) ? blanks + 1 : 0;
        bytes += d && blanks <= 5;
    }
    return bytes;
}

// A band of rows [top, bottom] whose content moves up by `k` rows (down when k < 0).
struct Shift {
    int top = 0, bottom = 0, k = 0;
    int gain = 0;
};

// The work of one frame: where the pen stands is kept in the view as it goes.
struct Painter {
    std::string& out;
    TerminalView& v;
    const RenderOptions& o;
    const TerminalStrings& t;
    const Screen& next;
    ColorMode mode;
    bool eraseOk;    // erased cells take a look we know
    bool lineEndOk;  // erasing to the end of a row touches nothing beside the picture
    int moves = 0;   // cursor moves before or between drawn cells
    bool drew = false;
    bool inLineDrawing = false;  // shifted into the terminal's line-drawing set
    std::string scratch;
    std::vector<std::uint8_t> changed;  // per column of the row being drawn
    // Rows scrolled in in the terminal's default colours: every cell is written.
    int freshFirst = 0, freshLast = -1;
};

// Whether the pen draws `c` as it stands.
bool PenDraws(int pen, Cell c, ColorMode mode) {
    if (pen < 0) return false;
    const auto p = static_cast<unsigned>(pen);
    if (!IsBlank(c, mode)) return StyleKey(p, mode) == StyleKey(c.attr, mode);
    if (mode == ColorMode::Monochrome) return (MonoLook(p) & kMarks) == (LookKey(c, mode) & 0xFFu);
    return Background(p) == Background(c.attr);
}

// Appends what makes the pen draw `c`; returns the pen afterwards.
int AppendPenFor(std::string& out, int pen, Cell c, ColorMode mode, const TerminalStrings& t) {
    if (PenDraws(pen, c, mode)) return pen;
    if (pen < 0 || mode == ColorMode::Monochrome) {
        AppendSgr(out, c.attr, mode, t);
        return c.attr & 0x7F;
    }
    const auto from = static_cast<unsigned>(pen);
    // A blank keeps the foreground it has: only its background shows.
    const unsigned to = IsBlank(c, mode) ? (from & 0x0Fu) | (c.attr & 0x70u) : c.attr & 0x7Fu;
    AppendColourChange(out, from, to, mode, t);
    return static_cast<int>(to);
}

int PenCost(Painter& p, int pen, Cell c) {
    p.scratch.clear();
    AppendPenFor(p.scratch, pen, c, p.mode, p.t);
    return static_cast<int>(p.scratch.size());
}

void ShiftLineDrawing(Painter& p, bool on);

// Sets the pen for `c` on the terminal. A reset may carry a charset shift (xterm's
// designates ASCII), after which the line-drawing set's state would not be known:
// shifted out first.
void SetPen(Painter& p, Cell c) {
    if (p.inLineDrawing && !p.t.reset.other.empty() && !PenDraws(p.v.attr, c, p.mode)) ShiftLineDrawing(p, false);
    p.v.attr = AppendPenFor(p.out, p.v.attr, c, p.mode, p.t);
}

int CellBytes(Cell c, const RenderOptions& o) {
    return o.color == ColorMode::Monochrome && (MonoLook(c.attr) & kBlank) ? 1 : GlyphBytes(c.ch, o.utf8);
}

// ---- Cursor moves: the cheapest sequence from where the cursor stands ----------

// A cursor move: the bytes of one or two of the terminal's capabilities.
using Move = CapBytes;

Move None() {
    Move m;
    m.ok = false;
    return m;
}

Move Copy(const std::string& cap) {
    if (cap.empty() || cap.size() > Move::kRoom) return None();
    Move m;
    for (char c : cap) m.Add(c);
    return m;
}

// A capability that takes a count or a place, in its shortest form.
Move Param(const CompiledCap& cap, int n, int n2 = 0) {
    if (cap.text.empty()) return None();
    Move m = ExpandCompiled(cap, n, n2);
    CompactCsi(m);
    return m;
}

// `n` steps of a one-step capability.
Move Repeat(const std::string& one, int n) {
    if (one.empty() || static_cast<std::size_t>(n) * one.size() > Move::kRoom) return None();
    Move m;
    for (int i = 0; i < n; ++i)
        for (char c : one) m.Add(c);
    return m;
}

void Append(Move& m, const Move& part) {
    if (!part.ok) m.ok = false;
    for (int i = 0; i < part.length && m.ok; ++i) m.Add(part.bytes[i]);
}

// The shorter of two moves that the terminal has; `a` where they are as long.
Move Pick(const Move& a, const Move& b) {
    if (!a.ok) return b;
    if (!b.ok) return a;
    return b.length < a.length ? b : a;
}

Move Absolute(const TerminalStrings& t, int row, int col) {
    return Pick(Param(t.cup, row - 1, col - 1), row == 1 && col == 1 ? Copy(t.caps.home) : None());
}

// Relative moves need the row; a column of 0 (not known) needs an absolute column.
// A line feed never scrolls here: it only moves down inside the picture, and never
// from a scroll region's bottom row (see CheapestMove); a reverse index only moves
// up from below the top.
Move Relative(const TerminalStrings& t, int fromRow, int fromCol, int row, int col) {
    Move m;
    const int dr = row - fromRow;
    if (dr > 0) Append(m, Pick(Param(t.cud, dr), Repeat(t.caps.cud1, dr)));
    else if (dr < 0) Append(m, Pick(Param(t.cuu, -dr), Repeat(t.caps.ri, -dr)));
    const int dc = fromCol > 0 ? col - fromCol : 0;
    if (fromCol > 0 && dc == 0) return m;
    Move h = col == 1 ? Copy(t.caps.cr) : None();
    if (fromCol > 0 && dc == -1) h = Pick(h, Copy(t.caps.cub1));
    if (fromCol > 0) h = Pick(h, dc > 0 ? Param(t.cuf, dc) : Param(t.cub, -dc));
    h = Pick(h, Param(t.hpa, col - 1));
    if (col > 1) {
        Move home = Copy(t.caps.cr);
        Append(home, Param(t.cuf, col - 1));
        h = Pick(h, home);
    }
    Append(m, h);
    return m;
}

// A scroll region left in force bends relative moves across its margins: a line
// feed on the bottom row or a reverse index on the top one scrolls the band, and
// the cursor keys stop at a margin. Only an absolute move crosses one.
bool CrossesMargin(const ScrollRegion& region, int fromRow, int row) {
    if (region.top == 0) return false;
    return (fromRow <= region.bottom && row > region.bottom) || (fromRow >= region.top && row < region.top);
}

Move CheapestMove(const TerminalStrings& t, int fromRow, int fromCol, int row, int col, const ScrollRegion& region) {
    Move best = Absolute(t, row, col);
    if (fromRow > 0 && !CrossesMargin(region, fromRow, row)) best = Pick(best, Relative(t, fromRow, fromCol, row, col));
    return best;
}

void MoveTo(Painter& p, int row, int col) {
    if (p.v.row == row && p.v.col == col) return;
    Move m = CheapestMove(p.t, p.v.row, p.v.col, row, col, p.v.region);
    p.out.append(m.bytes, static_cast<std::size_t>(m.length));
    p.v.row = row;
    p.v.col = col;
}

// ---- Cells ----------------------------------------------------------------------

// Shifts into or out of the terminal's line-drawing set.
void ShiftLineDrawing(Painter& p, bool on) {
    if (p.inLineDrawing == on) return;
    p.out += on ? p.o.lineDrawing.enter : p.o.lineDrawing.exit;
    p.inLineDrawing = on;
}

// A glyph for a terminal without UTF-8. A blank needs no shift: the line-drawing
// sets leave the space as it is.
void PutNarrow(Painter& p, std::uint8_t ch) {
    const NarrowGlyph g = Cp437NarrowGlyph(ch);
    const char drawn = g.acs != 0 ? p.o.lineDrawing.drawnAs[static_cast<unsigned char>(g.acs)] : '\0';
    if (drawn != '\0') {
        ShiftLineDrawing(p, true);
        p.out += drawn;
        return;
    }
    if (g.ascii != ' ') ShiftLineDrawing(p, false);
    p.out += g.ascii;
}

QR_HOT void Put(Painter& p, int col, Cell c) {
    if (p.v.attr != (c.attr & 0x7F) || p.mode == ColorMode::Monochrome) SetPen(p, c);
    const bool monoBlank = p.mode == ColorMode::Monochrome && (MonoLook(c.attr) & kBlank);
    if (!p.o.utf8) PutNarrow(p, monoBlank ? std::uint8_t{' '} : c.ch);
    else if (c.ch >= 0x20 && c.ch < 0x7F && p.mode != ColorMode::Monochrome) p.out += static_cast<char>(c.ch);
    else if (monoBlank) p.out += ' ';
    else AppendCp437Glyph(p.out, c.ch);
    p.drew = true;
    // Autowrap is off, so after the last column the cursor's place depends on the
    // terminal's width: the column is then not known.
    p.v.col = col == p.next.cols ? 0 : col + 1;
}

// Brings the cursor to `col` of `row` where the next cell is drawn: by writing the
// unchanged cells in between again when that is cheaper than a move.
void Reach(Painter& p, int row, int col, Cell target) {
    if (p.v.row == row && p.v.col == col) return;
    const Cell* now = &ScreenAt(p.next, row, 1);
    // A gap of one or two plain characters the pen draws as it stands costs a byte
    // each, and no move along a row is shorter than three: written without weighing.
    if (p.v.row == row && p.v.col > 0 && col > p.v.col && col - p.v.col <= 2 && p.mode != ColorMode::Monochrome) {
        bool plain = true;
        for (int c = p.v.col; c < col; ++c) {
            const Cell g = now[c - 1];
            plain = plain && g.ch >= 0x20 && g.ch < 0x7F && PenDraws(p.v.attr, g, p.mode);
        }
        if (plain) {
            for (int c = p.v.col; c < col; ++c) Put(p, c, now[c - 1]);
            return;
        }
    }
    const Move m = CheapestMove(p.t, p.v.row, p.v.col, row, col, p.v.region);
    const int moveCost = m.length + PenCost(p, p.v.attr, target);
    if (p.v.row == row && p.v.col > 0 && p.v.col < col) {
        int cost = 0, pen = p.v.attr;
        for (int c = p.v.col; c < col && cost < moveCost; ++c) {
            p.scratch.clear();
            pen = AppendPenFor(p.scratch, pen, now[c - 1], p.mode, p.t);
            cost += static_cast<int>(p.scratch.size()) + CellBytes(now[c - 1], p.o);
        }
        if (cost < moveCost && cost + PenCost(p, pen, target) <= moveCost) {
            for (int c = p.v.col; c < col; ++c) Put(p, c, now[c - 1]);
            return;
        }
    }
    p.out.append(m.bytes, static_cast<std::size_t>(m.length));
    p.v.row = row;
    p.v.col = col;
    ++p.moves;
}

// Draws the cells of `row` that differ from `was` (every cell when `was` is null).
void DrawRow(Painter& p, int row, const Cell* was) {
    const int cols = p.next.cols;
    const Cell* now = &ScreenAt(p.next, row, 1);
    std::vector<std::uint8_t>& changed = p.changed;
    changed.assign(static_cast<std::size_t>(cols) + 1, 0);
    // Only between the first and last cell whose bytes differ can a look differ.
    int first = 1, last = cols;
    if (was) {
        while (first <= cols && was[first - 1] == now[first - 1]) ++first;
        while (last >= first && was[last - 1] == now[last - 1]) --last;
    }
    int lastDiff = 0;
    for (int c = first; c <= last; ++c) {
        const bool d = !was || LooksDiffer(was[c - 1], now[c - 1], p.mode);
        changed[static_cast<std::size_t>(c)] = d;
        if (d) lastDiff = c;
    }
    auto differs = [&](int c) { return changed[static_cast<std::size_t>(c)] != 0; };
    for (int col = first; col <= lastDiff;) {
        if (!differs(col)) {
            ++col;
            continue;
        }
        const Cell cell = now[col - 1];
        if (p.eraseOk && Erasable(cell, p.mode)) {
            // A run of like blanks: erased with one sequence when that is cheaper
            // than writing it.
            const std::uint32_t look = LookKey(cell, p.mode);
            int end = col, lastChanged = col;
            while (end < cols && Erasable(now[end], p.mode) && LookKey(now[end], p.mode) == look) {
                ++end;
                if (differs(end)) lastChanged = end;
            }
            const bool moreAfter = lastDiff > end;
            const bool toEnd = end == cols && p.lineEndOk && !p.t.caps.el.empty();
            const int span = lastChanged - col + 1;
            const Move erase = toEnd ? Copy(p.t.caps.el) : Param(p.t.ech, span);
            if (erase.ok && erase.length + (moreAfter && !toEnd ? 4 : 0) < span) {
                Reach(p, row, col, cell);
                SetPen(p, cell);
                // To the end of the row, or `span` cells with the cursor staying.
                p.out.append(erase.bytes, static_cast<std::size_t>(erase.length));
                col = toEnd ? lastDiff + 1 : lastChanged + 1;
                p.drew = true;
                continue;
            }
        }
        if (p.v.row != row || p.v.col != col) Reach(p, row, col, cell);
        Put(p, col, cell);
        ++col;
    }
}

// ---- Scrolling a band -------------------------------------------------------------

// Roughly the bytes that write every cell of a row: what a row scrolled in costs
// where it comes in in the terminal's default colours, which no PC colour is.
int WholeRowEstimate(const Cell* now, int cols, ColorMode mode) {
    int bytes = 4 + cols;  // a move to the row, a byte a cell
    for (int c = 1; c < cols; ++c) bytes += StyleKey(now[c].attr, mode) != StyleKey(now[c - 1].attr, mode) ? 6 : 0;
    return bytes;
}

// Roughly the bytes of a band move itself: the region where another is in force,
// a move to its margin, the scroll.
int ShiftOverhead(const TerminalView& v, int top, int bottom, int n) {
    const bool regionSet = v.region == ScrollRegion{top, bottom};
    return (regionSet ? 0 : 4 + Digits(top) + Digits(bottom)) + 4 + std::min(n, 4);
}

// The cheapest band move that brings shown rows to where `next` has them, if it
// saves more than it costs. Rows compare by hash, then cell by cell.
Shift FindShift(const Painter& p, const std::vector<std::uint32_t>& nextHash, const std::vector<int>& diff,
                Cell fill) {
    const Screen& was = p.v.shown;
    const Screen& now = p.next;
    const int rows = now.rows, cols = now.cols;
    auto rowEqual = [&](int i, int j) {
        return nextHash[static_cast<std::size_t>(i - 1)] == p.v.rowHash[static_cast<std::size_t>(j - 1)] &&
               SameCells(&ScreenAt(now, i, 1), &ScreenAt(was, j, 1), cols);
    };
    std::vector<int>& blankCosts = p.v.room.blankCost;
    blankCosts.assign(static_cast<std::size_t>(rows), -1);  // each row once
    auto blankCost = [&](int r) {
        int& cost = blankCosts[static_cast<std::size_t>(r - 1)];
        const Cell* row = &ScreenAt(now, r, 1);
        if (cost < 0)
            cost = p.eraseOk ? UpdateEstimate(row, cols, p.mode, [&](int) { return fill; })
                             : WholeRowEstimate(row, cols, p.mode);
        return cost;
    };
    // Only moves by which some row lands on a row of the same hash can gain.
    std::vector<std::uint8_t>& seen = p.v.room.shiftSeen;
    seen.assign(static_cast<std::size_t>(2 * rows), 0);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < rows; ++j)
            if (nextHash[static_cast<std::size_t>(i)] == p.v.rowHash[static_cast<std::size_t>(j)])
                seen[static_cast<std::size_t>(j - i + rows)] = 1;
    Shift best;
    for (int k = -(rows - 1); k <= rows - 1; ++k) {
        if (k == 0 || !seen[static_cast<std::size_t>(k + rows)]) continue;
        const int first = std::max(1, 1 - k), last = std::min(rows, rows - k);
        for (int i = first; i <= last;) {
            if (!rowEqual(i, i + k)) {
                ++i;
                continue;
            }
            int j = i, gain = 0;
            while (j <= last && rowEqual(j, j + k)) gain += diff[static_cast<std::size_t>(j++ - 1)];
            const int a = i, b = j - 1;
            i = j;
            const int top = k > 0 ? a : a + k, bottom = k > 0 ? b + k : b;
            const int overhead = ShiftOverhead(p.v, top, bottom, k > 0 ? k : -k);
            if (gain - overhead <= best.gain) continue;
            const int vacFirst = k > 0 ? b + 1 : a + k, vacLast = k > 0 ? b + k : a - 1;
            for (int r = vacFirst; r <= vacLast; ++r)
                gain -= std::max(0, blankCost(r) - diff[static_cast<std::size_t>(r - 1)]);
            if (gain - overhead > best.gain) best = {top, bottom, k, gain - overhead};
        }
    }
    return best;
}

// Moves the band on the terminal inside a scroll region, which stays in force for
// the next move of the same band: up by line feeds on its bottom row or by deleting
// lines at its top, down by reverse indexes or inserting lines at its top. The
// model of the shown picture follows; the rows scrolled in are `fresh` where the
// terminal gives them its default colours.
void ApplyShift(Painter& p, const Shift& s, Cell fill) {
    // With back-colour erase the rows scrolled in take the pen's background; its
    // foreground too, as the text drawn on them next is likely in the band's own colours.
    if (p.eraseOk && !PenDraws(p.v.attr, fill, p.mode))
        SetPen(p, Cell{'x', fill.attr});
    const TerminalCaps& t = p.t.caps;
    const ScrollRegion band{s.top, s.bottom};
    if (p.v.region != band) {
        const Move region = Param(p.t.csr, s.top - 1, s.bottom - 1);
        p.out.append(region.bytes, static_cast<std::size_t>(region.length));
        p.v.region = band;
        // The DEC form sends the cursor home; after another, where it is is not known.
        p.v.row = p.v.col = p.t.regionReset.empty() ? 0 : 1;
    }
    const int n = s.k > 0 ? s.k : -s.k;
    const int col = p.v.col > 0 ? p.v.col : 1;
    const Move toTop = CheapestMove(p.t, p.v.row, p.v.col, s.top, col, band);
    const Move lines = Param(s.k > 0 ? p.t.dl : p.t.il, n);  // delete lines (up) or insert lines (down)
    // A scroll a row at its bottom (up) or at its top (down), the column kept.
    const Move toEdge = s.k > 0 ? CheapestMove(p.t, p.v.row, p.v.col, s.bottom, col, band) : toTop;
    const Move steps = Repeat(s.k > 0 ? t.ind : t.ri, n);
    if (steps.ok && (!lines.ok || toEdge.length + steps.length <= toTop.length + lines.length)) {
        p.out.append(toEdge.bytes, static_cast<std::size_t>(toEdge.length));
        p.out.append(steps.bytes, static_cast<std::size_t>(steps.length));
        p.v.row = s.k > 0 ? s.bottom : s.top;
        p.v.col = col;
    } else {
        p.out.append(toTop.bytes, static_cast<std::size_t>(toTop.length));
        p.out.append(lines.bytes, static_cast<std::size_t>(lines.length));
        p.v.row = s.top;
        p.v.col = 0;  // terminals differ on where these leave the column
    }
    p.drew = true;
    ++p.moves;

    // The band's rows move in place; the rows scrolled in are blanks of the pen.
    Screen& was = p.v.shown;
    const Cell blank{' ', static_cast<std::uint8_t>(p.v.attr >= 0 ? p.v.attr : 0x07)};
    Cell* bandStart = &ScreenAt(was, s.top, 1);
    Cell* bandEnd = &ScreenAt(was, s.bottom, 1) + was.cols;
    const std::ptrdiff_t moved = static_cast<std::ptrdiff_t>(n) * was.cols;
    if (s.k > 0) {
        std::copy(bandStart + moved, bandEnd, bandStart);
        std::fill(bandEnd - moved, bandEnd, blank);
    } else {
        std::copy_backward(bandStart, bandEnd - moved, bandEnd);
        std::fill(bandStart, bandStart + moved, blank);
    }
    if (!p.eraseOk) {
        p.freshFirst = s.k > 0 ? s.bottom - n + 1 : s.top;
        p.freshLast = p.freshFirst + n - 1;
    }
}

// Bands move inside a scroll region of the DEC form (its reset needs no size),
// either way.
bool CanShift(const TerminalStrings& t) {
    const TerminalCaps& c = t.caps;
    return !t.regionReset.empty() && (!c.ind.empty() || !c.dl.empty()) && (!c.ri.empty() || !c.il.empty());
}

// The attribute most blanks of `s` have: the colour a whole-screen clear gives.
std::uint8_t CommonBlankAttr(const Screen& s, ColorMode mode) {
    std::array<int, 8> count{};
    for (Cell c : s.cells)
        if (Erasable(c, mode)) ++count[Background(c.attr)];
    const auto bg = static_cast<unsigned>(std::max_element(count.begin(), count.end()) - count.begin());
    return static_cast<std::uint8_t>(bg << 4 | (bg == 7 ? 0 : 7));
}

}  // namespace

std::string AttributeSgr(std::uint8_t attr, ColorMode mode, const TerminalStrings& t) {
    std::string s;
    AppendSgr(s, attr, mode, t);
    return s;
}

std::array<std::uint8_t, 3> VgaRgb(unsigned n) {
    const Rgb c = VgaColour(n);
    return {c.r, c.g, c.b};
}

bool SameLook(Cell a, Cell b, ColorMode mode) { return LookKey(a, mode) == LookKey(b, mode); }

void ViewForget(TerminalView& view) {
    view.known = false;
    view.row = view.col = 0;
    view.attr = -1;
}

void AppendFrame(std::string& out, TerminalView& view, const Screen& next, const RenderOptions& o) {
    const bool full = !view.known || view.shown.rows != next.rows || view.shown.cols != next.cols;
    if (!full && SameCells(view.shown.cells.data(), next.cells.data(), next.rows * next.cols) &&
        SameCursor(view.shown, next))
        return;

    const ColorMode mode = o.color;
    const std::size_t start = out.size();
    const int width = next.cols * (o.doubleWidth ? 2 : 1);
    const bool exactSize = o.terminalRows == next.rows && o.terminalCols == width;
    Painter p{out, view, o, *o.strings, next, mode,
              /*eraseOk=*/mode == ColorMode::Monochrome || o.backColourErase,
              /*lineEndOk=*/o.terminalCols == width, 0, false, false, {}, {}};
    // The room of the frames before: nothing is allocated once it has grown.
    p.scratch.swap(view.room.pen);
    p.changed.swap(view.room.changed);
    bool cursorOn = !full && CursorShown(view.shown);
    bool everyCell = false;

    if (!full && view.rowHash.size() != static_cast<std::size_t>(next.rows)) {
        view.rowHash.resize(static_cast<std::size_t>(next.rows));
        for (int r = 1; r <= next.rows; ++r)
            view.rowHash[static_cast<std::size_t>(r - 1)] = RowHash(&ScreenAt(view.shown, r, 1), next.cols);
    }
    std::vector<std::uint32_t>& nextHash = view.room.hash;
    nextHash.resize(static_cast<std::size_t>(next.rows));
    for (int r = 1; r <= next.rows; ++r)
        nextHash[static_cast<std::size_t>(r - 1)] = RowHash(&ScreenAt(next, r, 1), next.cols);

    if (full) {
        const TerminalStrings& t = *o.strings;
        out += t.caps.civis;  // the cursor's state is not known: hidden while drawing
        std::string_view wipe = t.caps.clear;  // the cursor home, every cell erased
        if (!t.regionReset.empty()) {
            out += t.regionReset;  // no scroll region; the cursor goes home
            if (!t.caps.ed.empty()) wipe = t.caps.ed;
        }
        view.row = view.col = 1;
        view.region = {};
        std::uint8_t fill = 0x07;
        if (mode == ColorMode::Monochrome) {
            out += t.reset.raw;  // plain blanks, the look of a monochrome blank
            out += wipe;
            view.attr = fill;
        } else if (o.backColourErase && exactSize) {
            fill = CommonBlankAttr(next, mode);  // most of the screen is drawn by the clear
            AppendSgr(out, fill, mode, t);
            out += wipe;
            view.attr = fill;
        } else {
            out += t.reset.raw;  // the terminal's own colours: every cell is drawn
            out += wipe;
            view.attr = -1;
            everyCell = true;
        }
        view.shown = next;
        ScreenFill(view.shown, Cell{' ', fill});
        view.shown.cursorVisible = false;
        view.rowHash.assign(static_cast<std::size_t>(next.rows),
                            RowHash(&ScreenAt(view.shown, 1, 1), next.cols));
        if (o.doubleWidth) {
            for (int row = 1; row <= next.rows; ++row) {
                MoveTo(p, row, 1);
                out += "\033#6";  // DECDWL; the clear made every row single width
            }
        }
    }

    // A band has moved only if some changed row of `next` is an old row elsewhere;
    // rows of one repeated cell (blank lines) match anywhere and tell nothing.
    bool anyMoved = false;
    for (int r = 1; r <= next.rows && !anyMoved && !full; ++r) {
        const auto i = static_cast<std::size_t>(r - 1);
        if (nextHash[i] == view.rowHash[i]) continue;
        const Cell* row = &ScreenAt(next, r, 1);
        if (std::all_of(row, row + next.cols, [&](Cell c) { return c == row[0]; })) continue;
        anyMoved = std::find(view.rowHash.begin(), view.rowHash.end(), nextHash[i]) != view.rowHash.end();
    }

    // What each row would cost, before any band moves.
    std::vector<int>& diff = view.room.cost;
    diff.resize(anyMoved ? static_cast<std::size_t>(next.rows) : 0);
    for (int r = 1; r <= static_cast<int>(diff.size()); ++r) {
        const Cell* a = &ScreenAt(view.shown, r, 1);
        diff[static_cast<std::size_t>(r - 1)] = UpdateEstimate(&ScreenAt(next, r, 1), next.cols, mode,
                                                               [&](int c) { return a[c]; });
    }

    // Scrolling moves whole rows of the terminal. Where the rows scrolled in take the
    // pen's background, only where the rows are the picture's; in the terminal's
    // default colours they leave its own blanks beside the picture.
    if (anyMoved && !everyCell && (p.lineEndOk || !p.eraseOk) && !o.doubleWidth && next.rows > 1 && CanShift(p.t)) {
        Cell fill{' ', view.attr >= 0 ? static_cast<std::uint8_t>(view.attr) : std::uint8_t{0x07}};
        if (!Erasable(fill, mode)) fill.attr = 0x07;
        const Shift s = FindShift(p, nextHash, diff, fill);
        if (s.k != 0) {
            // The rows scrolled in take the background of the band's own blanks.
            const int vac = s.k > 0 ? s.bottom : s.top;
            const Cell edge = ScreenAt(next, vac, next.cols);
            if (Erasable(edge, mode)) fill.attr = edge.attr;
            ApplyShift(p, s, fill);
        }
    }

    for (int row = 1; row <= next.rows; ++row) {
        const bool fresh = row >= p.freshFirst && row <= p.freshLast;
        const Cell* was = everyCell || fresh ? nullptr : &ScreenAt(view.shown, row, 1);
        if (was && SameCells(was, &ScreenAt(next, row, 1), next.cols)) continue;
        DrawRow(p, row, was);
    }
    // Whatever is written between frames (a notice, the leave bytes) is plain text.
    ShiftLineDrawing(p, false);

    // The cursor hides while the frame moves it about, unless the frame only
    // writes on from where it stands (a typed letter), or the terminal shows the
    // frame at once: one with synchronized update, or one that takes 24-bit colour
    // (always an emulator, which draws what one read brings as one picture) given a
    // frame short enough to arrive in one read.
    const bool covered = p.moves == 0;
    const bool wrap = o.synchronized && p.drew && !covered;
    const bool onePicture = mode == ColorMode::TrueColor && out.size() - start <= kOneReadBytes;
    std::string lead;
    if (wrap) lead += "\033[?2026h";  // begin synchronized update
    const TerminalStrings& t = *o.strings;
    if (cursorOn && !covered && !wrap && !onePicture) {
        lead += t.caps.civis;
        cursorOn = false;
    }
    out.insert(start, lead);

    if (CursorShown(next)) {
        MoveTo(p, next.cursorRow, next.cursorCol);
        const bool showing = !cursorOn;
        // Where showing it sets the shape too, the shape comes after.
        if (showing && t.showSetsShape) out += t.caps.cnorm;
        if (full || !CursorShown(view.shown) || view.shown.cursorShape != next.cursorShape ||
            (showing && t.showSetsShape))
            AppendCursorShape(out, next.cursorShape, o.linuxConsole);
        if (showing && !t.showSetsShape) out += t.caps.cnorm;
    } else if (cursorOn) {
        out += t.caps.civis;
    }
    if (wrap) out += "\033[?2026l";  // end synchronized update: the frame shows

    view.shown = next;
    view.rowHash.swap(nextHash);  // the old hashes are the next frame's room
    view.known = true;
    p.scratch.swap(view.room.pen);
    p.changed.swap(view.room.changed);
}

}  // namespace platform
