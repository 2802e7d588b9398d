// The bytes that turn what a terminal shows into a new screen: one frame, each
// change by its cheapest means (cells written, cursor moves, erases, a scrolled band).
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/screen.h"
#include "platform/terminal_strings.h"

namespace platform {

enum class ColorMode : std::uint8_t {
    Sixteen,     // SGR 30-37/90-97 and 40-47
    TrueColor,   // the VGA palette as 24-bit RGB
    Monochrome,  // as a monochrome PC adapter shows attributes: bold, underline, reverse
};

struct RenderOptions {
    ColorMode color = ColorMode::Sixteen;
    bool doubleWidth = false;   // every row double width (DECDWL)
    bool linuxConsole = false;  // cursor shape by `CSI ?Nc` instead of DECSCUSR
    // Erased and scrolled-in cells take the current background (back-colour erase).
    // Without it they take the terminal's default colours, which no PC colour is:
    // a band still scrolls, and the rows it brings in are written whole.
    bool backColourErase = true;
    // The terminal has synchronized update (private mode 2026): frames of more
    // than one run are wrapped in it instead of hiding the cursor.
    bool synchronized = false;
    // The terminal's size; 0 when not known. Erasing to the end of a row or the
    // whole screen in a colour is used only where it covers nothing but the picture.
    int terminalRows = 0;
    int terminalCols = 0;
    // Glyphs beyond ASCII as UTF-8; otherwise (a locale whose character set is not
    // UTF-8) from `lineDrawing` where it has them and as ASCII elsewhere, and a
    // frame never ends shifted into the line-drawing set.
    bool utf8 = true;
    LineDrawing lineDrawing;
    // The terminal's control strings: its terminfo entry's, or the ANSI ones.
    std::shared_ptr<const TerminalStrings> strings = FallbackStrings();
};

// The rows a scroll region spans (1-based, inclusive); top 0: none, the whole screen.
struct ScrollRegion {
    int top = 0, bottom = 0;
    bool operator==(const ScrollRegion&) const = default;
};

// What the terminal shows and where its cursor and pen stand, as the frames so far
// left them. Nothing else may write to the terminal between frames without
// calling ViewForget.
struct TerminalView {
    bool known = false;  // false: the next frame draws everything
    Screen shown;        // the picture, and the cursor as shown (visibility, shape)
    int row = 0, col = 0;  // where the terminal's cursor stands; 0: not known
    int attr = -1;         // the attribute of the last SGR sent; -1: not known
    // The scroll region the last band move left in force: the next move of the same
    // band scrolls with a line feed or a reverse index alone. A full frame and the
    // terminal host's leave bytes reset it.
    ScrollRegion region;
    std::vector<std::uint32_t> rowHash;  // of `shown`, one per row
    // Working room each frame takes over from the last, so that frames after the
    // first allocate nothing: a frame is built on every key.
    struct Room {
        std::vector<std::uint32_t> hash;          // of the new picture's rows
        std::vector<int> cost, blankCost;         // per row: to update it, to draw it on blanks
        std::vector<std::uint8_t> shiftSeen;      // per band move: some row would match
        std::vector<std::uint8_t> changed;        // per column of the row being drawn
        std::string pen;                          // an SGR built to be measured
    } room;
};

void ViewForget(TerminalView& view);

// Appends the frame that turns `view` into `next` and updates `view`. Nothing is
// appended when the terminal already shows `next`. Attribute bit 7 (blink) is
// ignored: cells are drawn steady on their background 0-7.
void AppendFrame(std::string& out, TerminalView& view, const Screen& next, const RenderOptions& o);

// The SGR sequence (`CSI 0;...m`) for an attribute byte.
std::string AttributeSgr(std::uint8_t attr, ColorMode mode,
                         const TerminalStrings& t = *FallbackStrings());

// PC colour n (0-15) as the 24-bit mode sends it: the VGA palette.
std::array<std::uint8_t, 3> VgaRgb(unsigned n);

// Two cells that look the same on the terminal: blanks differ only by their
// background (or, in monochrome, by underline and reverse).
bool SameLook(Cell a, Cell b, ColorMode mode);

}  // namespace platform
