#include "platform/render.h"

#include <array>
#include <cstring>

#include "platform/cp437.h"

namespace platform {
namespace {

// PC colour -> SGR colour number (the PC and ANSI orders differ: PC 1 is blue).
constexpr std::array<std::uint8_t, 16> kSgrForeground = {30, 34, 32, 36, 31, 35, 33, 37,
                                                         90, 94, 92, 96, 91, 95, 93, 97};
constexpr std::array<std::uint8_t, 8> kSgrBackground = {40, 44, 42, 46, 41, 45, 43, 47};

struct Rgb {
    std::uint8_t r, g, b;
};
constexpr std::array<Rgb, 16> kVga = {{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};

// How a monochrome adapter draws an attribute.
enum MonoBits : unsigned { kBold = 1, kUnderline = 2, kReverse = 4, kBlank = 8 };

unsigned MonoLook(std::uint8_t attr) {
    const unsigned fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
    if (fg == bg) return kBlank;
    const unsigned bold = (fg & 8) ? unsigned{kBold} : 0u;
    if ((fg & 7) == 0 && bg == 7) return kReverse | bold;
    if ((fg & 7) == 1 && bg == 0) return kUnderline | bold;
    return bold;
}

// Two cells look alike on the terminal exactly when their keys are equal.
unsigned StyleKey(std::uint8_t attr, ColorMode mode) {
    return mode == ColorMode::Monochrome ? MonoLook(attr) & ~kBlank : attr & 0x7Fu;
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
    AppendNumber(out, c.r);
    out += ';';
    AppendNumber(out, c.g);
    out += ';';
    AppendNumber(out, c.b);
}

void AppendSgr(std::string& out, std::uint8_t attr, ColorMode mode) {
    const unsigned fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
    out += "\033[0";
    switch (mode) {
        case ColorMode::Sixteen:
            out += ';';
            AppendNumber(out, kSgrForeground[fg]);
            out += ';';
            AppendNumber(out, kSgrBackground[bg]);
            break;
        case ColorMode::TrueColor:
            AppendRgb(out, ";38;2;", kVga[fg]);
            AppendRgb(out, ";48;2;", kVga[bg]);
            break;
        case ColorMode::Monochrome: {
            const unsigned look = MonoLook(attr);
            if (look & kBold) out += ";1";
            if (look & kUnderline) out += ";4";
            if (look & kReverse) out += ";7";
            break;
        }
    }
    out += 'm';
}

void AppendMove(std::string& out, int row, int col) {
    out += "\033[";
    AppendNumber(out, static_cast<unsigned>(row));
    out += ';';
    AppendNumber(out, static_cast<unsigned>(col));
    out += 'H';
}

void AppendCursorShape(std::string& out, CursorShape shape, bool linuxConsole) {
    const bool insert = shape == CursorShape::Insert;
    if (linuxConsole) out += insert ? "\033[?8c" : "\033[?2c";
    else out += insert ? "\033[2 q" : "\033[4 q";  // steady block : steady underline
}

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

// Where the terminal's cursor stands while the frame is written; 0 = not known.
struct Pen {
    int row = 0, col = 0;
    int style = -1;
};

void DrawCell(std::string& out, Pen& pen, int row, int col, const Screen& next, ColorMode mode) {
    const Cell cell = ScreenAt(next, row, col);
    if (pen.row != row || pen.col != col) AppendMove(out, row, col);
    const int style = static_cast<int>(StyleKey(cell.attr, mode));
    if (style != pen.style) {
        AppendSgr(out, cell.attr, mode);
        pen.style = style;
    }
    if (mode == ColorMode::Monochrome && (MonoLook(cell.attr) & kBlank)) out += ' ';
    else AppendCp437Glyph(out, cell.ch);
    // Autowrap is off, so after the last column the cursor's place depends on the
    // terminal's width; the next cell moves there explicitly.
    pen.row = row;
    pen.col = col == next.cols ? 0 : col + 1;
}

}  // namespace

std::string AttributeSgr(std::uint8_t attr, ColorMode mode) {
    std::string s;
    AppendSgr(s, attr, mode);
    return s;
}

void AppendFrame(std::string& out, const Screen* shown, const Screen& next, const RenderOptions& o) {
    const bool full = shown == nullptr || shown->rows != next.rows || shown->cols != next.cols;
    if (!full && SameCells(shown->cells.data(), next.cells.data(), next.rows * next.cols) &&
        SameCursor(*shown, next))
        return;

    out += "\033[?25l";  // hidden while drawing
    if (full) out += "\033[0m\033[2J";
    Pen pen;
    for (int row = 1; row <= next.rows; ++row) {
        if (full && o.doubleWidth) {
            AppendMove(out, row, 1);
            out += "\033#6";  // DECDWL; the clear above made every row single width
            pen.row = row;
            pen.col = 1;
        }
        const Cell* was = full ? nullptr : &ScreenAt(*shown, row, 1);
        if (was && SameCells(was, &ScreenAt(next, row, 1), next.cols)) continue;
        const Cell* now = &ScreenAt(next, row, 1);
        for (int col = 1; col <= next.cols; ++col) {
            if (was && was[col - 1] == now[col - 1]) continue;
            DrawCell(out, pen, row, col, next, o.color);
        }
    }
    if (!CursorShown(next)) return;  // stays hidden
    AppendMove(out, next.cursorRow, next.cursorCol);
    if (full || !CursorShown(*shown) || shown->cursorShape != next.cursorShape)
        AppendCursorShape(out, next.cursorShape, o.linuxConsole);
    out += "\033[?25h";
}

}  // namespace platform
