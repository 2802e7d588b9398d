// The renderer's bytes: each change by its cheapest means (cells written again
// across short gaps, erased blank runs, a scrolled band), the pen and cursor
// remembered between frames, colours and monochrome looks, glyphs for a terminal
// without UTF-8.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/render.h"

namespace platform {
namespace {

// A frame split into escape sequences and the text between them.
struct Frame {
    std::vector<std::string> moves;  // CSI ... H
    std::vector<std::string> sgrs;   // CSI ... m
    std::vector<std::string> other;  // every other sequence
    std::string text;                // the glyph bytes, in order
};

Frame Parse(const std::string& bytes) {
    Frame f;
    for (std::size_t i = 0; i < bytes.size();) {
        if (static_cast<unsigned char>(bytes[i]) < 0x20 && bytes[i] != '\033') {
            f.other.push_back(std::string(1, bytes[i++]));  // CR, LF, BS: moves
            continue;
        }
        if (bytes[i] != '\033') {
            f.text += bytes[i++];
            continue;
        }
        std::size_t j = i + 1;
        if (j < bytes.size() && bytes[j] == '[') {
            ++j;
            while (j < bytes.size() && !(bytes[j] >= 0x40 && bytes[j] <= 0x7E)) ++j;
        } else if (j < bytes.size() && bytes[j] == '#') {
            ++j;  // ESC # 6
        }
        std::string seq = bytes.substr(i, j + 1 - i);
        char final = seq.back();
        if (seq[1] == '[' && final == 'H') f.moves.push_back(seq);
        else if (seq[1] == '[' && final == 'm') f.sgrs.push_back(seq);
        else f.other.push_back(seq);
        i = j + 1;
    }
    return f;
}

bool Has(const std::vector<std::string>& seqs, const std::string& s) {
    return std::find(seqs.begin(), seqs.end(), s) != seqs.end();
}

Screen Blank(int cols = 80, std::uint8_t attr = 0x07) {
    Screen s;
    ScreenResize(s, 25, cols);
    ScreenFill(s, Cell{' ', attr});
    return s;
}

RenderOptions Exact(ColorMode mode = ColorMode::Sixteen, int cols = 80) {
    RenderOptions o;
    o.color = mode;
    o.terminalRows = 25;
    o.terminalCols = cols;
    return o;
}

void Text(Screen& s, int row, int col, std::string_view text, std::uint8_t attr) {
    for (char ch : text) ScreenAt(s, row, col++) = {static_cast<std::uint8_t>(ch), attr};
}

// A view that shows `s` as a previous frame left it.
TerminalView Showing(const Screen& s, const RenderOptions& o) {
    TerminalView v;
    std::string ignored;
    AppendFrame(ignored, v, s, o);
    return v;
}

std::string Render(TerminalView& v, const Screen& next, const RenderOptions& o) {
    std::string out;
    AppendFrame(out, v, next, o);
    return out;
}

TEST(Render, FullRepaintClearsInTheCommonColourAndDrawsTheRest) {
    Screen s = Blank(80, 0x17);
    Text(s, 1, 1, "\xC9 ok", 0x1E);  // a box corner, yellow on blue
    TerminalView v;
    const std::string out = Render(v, s, Exact());
    Frame f = Parse(out);
    EXPECT_EQ(out.rfind("\033[?25l\033[r\033[0;37;44m\033[2J", 0), 0u) << out;
    EXPECT_EQ(f.text, "\xE2\x95\x94 ok");  // U+2554, the blank between bridged
    // A terminal of unknown size is cleared in its own colours and every cell drawn.
    TerminalView unknown;
    RenderOptions o;
    Frame all = Parse(Render(unknown, s, o));
    EXPECT_TRUE(Has(all.sgrs, "\033[0m"));
    EXPECT_FALSE(Has(all.other, "\033[K")) << "the row may go on beside the picture";
    EXPECT_NE(all.text.find("\xE2\x95\x94 ok"), std::string::npos);
}

TEST(Render, UnchangedScreenWritesNothing) {
    Screen s = Blank();
    ScreenAt(s, 2, 2) = {'k', 0x4F};
    s.cursorVisible = true;
    s.cursorRow = 25;
    s.cursorCol = 3;
    TerminalView v = Showing(s, Exact());
    EXPECT_EQ(Render(v, s, Exact()), "");
    // Cells that differ only where nothing shows (a blank's foreground) send nothing.
    Screen lookalike = s;
    ScreenAt(lookalike, 9, 9) = {' ', 0x02};
    EXPECT_EQ(Render(v, lookalike, Exact()), "");
}

TEST(Render, TypedLetterUnderTheCursorIsTheLetterAlone) {
    Screen s = Blank(80, 0x1E);
    s.cursorVisible = true;
    s.cursorRow = 5;
    s.cursorCol = 10;
    Text(s, 5, 9, "A", 0x1E);
    TerminalView v = Showing(s, Exact());
    Screen next = s;
    Text(next, 5, 10, "B", 0x1E);
    next.cursorCol = 11;
    EXPECT_EQ(Render(v, next, Exact()), "B");
    // Another colour: only the colour that changes, still without hiding the cursor.
    Screen third = next;
    Text(third, 5, 11, "C", 0x1A);
    third.cursorCol = 12;
    EXPECT_EQ(Render(v, third, Exact()), "\033[92mC");
}

TEST(Render, CursorOnlyChangeIsOneMove) {
    Screen before = Blank();
    before.cursorVisible = true;
    TerminalView v = Showing(before, Exact());
    Screen after = before;
    after.cursorRow = 7;
    after.cursorCol = 9;
    EXPECT_EQ(Render(v, after, Exact()), "\033[7;9H");
    Screen hidden = after;
    hidden.cursorVisible = false;
    EXPECT_EQ(Render(v, hidden, Exact()), "\033[?25l");
}

TEST(Render, CursorHidesWhileTheFrameMovesAbout) {
    Screen before = Blank();
    before.cursorVisible = true;
    before.cursorRow = 4;
    before.cursorCol = 6;
    TerminalView v = Showing(before, Exact());
    Screen after = before;
    Text(after, 20, 30, "x", 0x07);
    const std::string out = Render(v, after, Exact());
    EXPECT_EQ(out, "\033[?25l\033[20;30Hx\033[4;6H\033[?25h");
    // A terminal with synchronized update shows the frame at once: no hiding.
    RenderOptions sync = Exact();
    sync.synchronized = true;
    TerminalView w = Showing(before, sync);
    EXPECT_EQ(Render(w, after, sync), "\033[?2026h\033[20;30Hx\033[4;6H\033[?2026l");
}

TEST(Render, CursorShapes) {
    struct ShapeCase {
        CursorShape shape;
        bool linux;
        const char* expected;
    };
    for (auto c : {ShapeCase{CursorShape::Normal, false, "\033[4 q"},
                   ShapeCase{CursorShape::Insert, false, "\033[2 q"},
                   ShapeCase{CursorShape::Normal, true, "\033[?2c"},
                   ShapeCase{CursorShape::Insert, true, "\033[?8c"}}) {
        RenderOptions o = Exact();
        o.linuxConsole = c.linux;
        Screen before = Blank();
        TerminalView v = Showing(before, o);
        Screen after = before;
        after.cursorVisible = true;
        after.cursorShape = c.shape;
        after.cursorRow = 4;
        after.cursorCol = 6;
        EXPECT_EQ(Render(v, after, o), std::string("\033[4;6H") + c.expected + "\033[?25h");
    }
}

TEST(Render, ShortGapsAreWrittenAgainLongOnesMovedOver) {
    Screen before = Blank();
    Text(before, 3, 1, "one two three four", 0x07);
    TerminalView v = Showing(before, Exact());
    Screen after = before;
    Text(after, 3, 1, "ONE TWO", 0x07);       // the blank between is written again
    Text(after, 3, 15, "FOUR", 0x07);         // "three " is cheaper to move over
    Text(after, 3, 60, "far", 0x1E);
    Frame f = Parse(Render(v, after, Exact()));
    EXPECT_EQ(f.text, "ONE TWOFOURfar");
    EXPECT_TRUE(f.moves.empty());
    EXPECT_EQ(f.other, (std::vector<std::string>{"\r", "\033[7C", "\033[41C"}));
}

TEST(Render, BlankRunsAreErasedInTheirBackground) {
    Screen before = Blank(80, 0x17);
    Text(before, 2, 1, std::string(80, 'x'), 0x17);
    Text(before, 3, 1, std::string(80, 'y'), 0x17);
    TerminalView v = Showing(before, Exact());
    Screen after = before;
    Text(after, 2, 1, "keep" + std::string(40, ' '), 0x17);  // a run in the middle
    Text(after, 3, 11, std::string(70, ' '), 0x47);          // to the row's end, on red
    const std::string out = Render(v, after, Exact());
    Frame f = Parse(out);
    EXPECT_TRUE(Has(f.other, "\033[40X")) << out;
    EXPECT_TRUE(Has(f.other, "\033[K")) << out;
    EXPECT_TRUE(Has(f.sgrs, "\033[41m")) << "the background alone changes: " << out;
    EXPECT_LT(out.size(), 40u);
    // Where the terminal is wider than the picture, erasing to the row's end would
    // colour cells beside it: a count of cells is erased instead.
    RenderOptions wide = Exact();
    wide.terminalCols = 100;
    TerminalView w = Showing(before, wide);
    Frame g = Parse(Render(w, after, wide));
    EXPECT_FALSE(Has(g.other, "\033[K"));
    EXPECT_TRUE(Has(g.other, "\033[70X"));
    // Without back-colour erase, blanks are written.
    RenderOptions plain = Exact();
    plain.backColourErase = false;
    TerminalView p = Showing(before, plain);
    Frame h = Parse(Render(p, after, plain));
    EXPECT_TRUE(h.other.empty() || (!Has(h.other, "\033[K") && !Has(h.other, "\033[40X")));
    EXPECT_EQ(std::count(h.text.begin(), h.text.end(), ' '), 110);
}

TEST(Render, MonochromeErasesOnlyBlanksWithoutMarks) {
    RenderOptions o = Exact(ColorMode::Monochrome);
    Screen before = Blank();
    Text(before, 1, 1, std::string(30, 'x'), 0x07);
    Text(before, 2, 1, std::string(30, 'x') + "|", 0x07);
    TerminalView v = Showing(before, o);
    Screen after = before;
    Text(after, 1, 1, std::string(30, ' '), 0x70);  // reverse blanks: a bar
    Text(after, 2, 1, std::string(30, ' '), 0x07);
    Frame f = Parse(Render(v, after, o));
    EXPECT_EQ(std::count(f.text.begin(), f.text.end(), ' '), 30) << "the bar is written";
    EXPECT_TRUE(Has(f.other, "\033[30X"));
}

// Rows 1-23 of text in the band 21-60, as the viewer draws them.
Screen Page(int firstLine) {
    Screen s = Blank(80, 0x17);
    for (int r = 1; r <= 23; ++r) {
        const std::string line = "line " + std::to_string(firstLine + r) + " of the text";
        Text(s, r, 21, line.substr(0, 40), 0x17);
    }
    Text(s, 25, 21, "F1-Help", 0x0F);
    return s;
}

TEST(Render, ABandMovedByRowsIsScrolled) {
    TerminalView v = Showing(Page(0), Exact());
    // The first move takes the band's colours (the legend's were last), sets its
    // region and deletes a line at its top; the region stays in force.
    const std::string down = Render(v, Page(1), Exact());
    EXPECT_EQ(down, "\033[37;44m\033[1;23r\033[M\033[23;21Hline 24 of the text") << down;
    // The next moves of the band are a line feed on its bottom row, or a reverse
    // index on its top row, with a move along the row to the new line's text.
    const std::string again = Render(v, Page(2), Exact());
    EXPECT_EQ(again, "\n\033[19Dline 25 of the text") << again;
    const std::string up = Render(v, Page(1), Exact());
    EXPECT_EQ(up, "\033[22A\033M\033[19Dline 2 of the text") << up;
    // A change below the band is reached by an absolute move: a line feed from the
    // band's bottom row would scroll it.
    Screen legend = Page(1);
    Text(legend, 24, 1, "x", 0x17);
    const std::string below = Render(v, legend, Exact());
    EXPECT_EQ(below, "\033[24Hx") << below;
}

// Without back-colour erase the band still scrolls, and the rows scrolled in,
// which the terminal shows in its default colours, are written whole.
TEST(Render, WithoutBackColourEraseTheRowScrolledInIsWrittenWhole) {
    RenderOptions plain = Exact();
    plain.backColourErase = false;
    TerminalView v = Showing(Page(0), plain);
    const std::string down = Render(v, Page(1), plain);
    Frame f = Parse(down);
    EXPECT_TRUE(Has(f.other, "\033[1;23r") && Has(f.other, "\033[M")) << down;
    const std::string line = "line 24 of the text";
    EXPECT_EQ(f.text, std::string(20, ' ') + line + std::string(60 - line.size(), ' ')) << down;
    const std::string again = Render(v, Page(2), plain);
    EXPECT_EQ(again, "\r\n" + std::string(20, ' ') + "line 25 of the text" + std::string(41, ' ')) << again;
}

TEST(Render, ColourAttributes) {
    struct ColourCase {
        std::uint8_t attr;
        ColorMode mode;
        const char* sgr;
    };
    const ColourCase cases[] = {
        {0x07, ColorMode::Sixteen, "\033[0;37;40m"},
        {0x1E, ColorMode::Sixteen, "\033[0;93;44m"},    // yellow on blue
        {0x06, ColorMode::Sixteen, "\033[0;33;40m"},    // brown
        {0x4B, ColorMode::Sixteen, "\033[0;96;41m"},    // light cyan on red
        {0x9E, ColorMode::Sixteen, "\033[0;93;44m"},    // blink bit ignored
        {0x1E, ColorMode::TrueColor, "\033[0;38;2;255;255;85;48;2;0;0;170m"},
        {0x06, ColorMode::TrueColor, "\033[0;38;2;170;85;0;48;2;0;0;0m"},
        {0x07, ColorMode::Monochrome, "\033[0m"},
        {0x02, ColorMode::Monochrome, "\033[0m"},
        {0x0F, ColorMode::Monochrome, "\033[0;1m"},      // bright: bold
        {0x01, ColorMode::Monochrome, "\033[0;4m"},      // 1 on 0: underline
        {0x09, ColorMode::Monochrome, "\033[0;1;4m"},
        {0x70, ColorMode::Monochrome, "\033[0;7m"},      // 0 on 7: reverse
        {0x78, ColorMode::Monochrome, "\033[0;1;7m"},
        {0x17, ColorMode::Monochrome, "\033[0m"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AttributeSgr(c.attr, c.mode), c.sgr) << int(c.attr) << " mode " << int(c.mode);
}

TEST(Render, ColourChangesOnceThePenIsKnown) {
    struct ChangeCase {
        ColorMode mode;
        std::uint8_t from, to;
        const char* sgr;
    };
    const ChangeCase cases[] = {
        {ColorMode::Sixteen, 0x17, 0x1F, "\033[97m"},
        {ColorMode::Sixteen, 0x17, 0x47, "\033[41m"},
        {ColorMode::Sixteen, 0x17, 0x4E, "\033[93;41m"},
        {ColorMode::TrueColor, 0x17, 0x1F, "\033[38;2;255;255;255m"},
        {ColorMode::Monochrome, 0x07, 0x0F, "\033[0;1m"},  // monochrome sends the whole look
    };
    for (const auto& c : cases) {
        RenderOptions o = Exact(c.mode);
        Screen before = Blank(80, c.from);
        TerminalView v = Showing(before, o);
        Screen after = before;
        Text(after, 1, 1, "x", c.to);
        Frame f = Parse(Render(v, after, o));
        EXPECT_EQ(f.sgrs, std::vector<std::string>{c.sgr}) << int(c.to);
    }
}

TEST(Render, MonochromeDrawsEqualColoursBlankAndMergesLookalikes) {
    RenderOptions o = Exact(ColorMode::Monochrome);
    Screen before = Blank();
    Text(before, 1, 1, "zzzz", 0x07);
    TerminalView v = Showing(before, o);
    Screen after = before;
    ScreenAt(after, 1, 1) = {'A', 0x00};  // black on black: blank
    ScreenAt(after, 1, 2) = {'B', 0x77};  // grey on grey: blank
    ScreenAt(after, 1, 3) = {'C', 0x02};  // colours differ, the look does not
    ScreenAt(after, 1, 4) = {'D', 0x07};
    Frame f = Parse(Render(v, after, o));
    EXPECT_EQ(f.text, "  CD");
    EXPECT_TRUE(f.sgrs.empty());
}

TEST(Render, DoubleWidthRowsOnFullRepaintOnly) {
    Screen s = Blank(40);
    RenderOptions o = Exact(ColorMode::Sixteen, 80);
    o.doubleWidth = true;
    TerminalView v;
    Frame full = Parse(Render(v, s, o));
    EXPECT_EQ(std::count(full.other.begin(), full.other.end(), "\033#6"), 25);
    Screen next = s;
    ScreenAt(next, 12, 40).ch = 'z';
    Frame part = Parse(Render(v, next, o));
    EXPECT_EQ(std::count(part.other.begin(), part.other.end(), "\033#6"), 0);
    EXPECT_EQ(part.text, "z");
}

TEST(Render, ControlCodesAreShownAsPcGlyphs) {
    const Screen before = Blank();
    TerminalView v = Showing(before, Exact());
    Screen after = before;
    const std::uint8_t bytes[] = {'a', 0x01, 0x0D, 0x1B, 0x7F, 0xFF};
    for (int i = 0; i < 6; ++i) ScreenAt(after, 1, 1 + i).ch = bytes[i];
    Frame f = Parse(Render(v, after, Exact()));
    // A frame never carries a raw control byte that the terminal would act on.
    EXPECT_EQ(f.text, "a\u263A\u266A\u2190\u2302\u00A0");
}

TEST(Render, SizeChangeOrForgettingRepaintsEverything) {
    TerminalView v = Showing(Blank(40), Exact(ColorMode::Sixteen, 40));
    Screen wide = Blank(80);
    Text(wide, 25, 80, "E", 0x07);
    EXPECT_TRUE(Has(Parse(Render(v, wide, Exact())).other, "\033[2J"));
    ViewForget(v);
    EXPECT_TRUE(Has(Parse(Render(v, wide, Exact())).other, "\033[2J"));
}

// ---- A locale without UTF-8: line drawing and ASCII ----------------------------

// What a frame draws in and out of the line-drawing set; moves, colours and
// other sequences left out.
struct Shifted {
    std::string plain, lineDrawing;
    int shiftsIn = 0;
    bool endsShifted = false;
    bool eightBit = false;  // a byte >= 0x80 anywhere
};

Shifted SplitByShift(const std::string& bytes, const LineDrawing& set) {
    Shifted d;
    bool on = false;
    for (std::size_t i = 0; i < bytes.size();) {
        if (static_cast<unsigned char>(bytes[i]) >= 0x80) d.eightBit = true;
        if (!set.enter.empty() && bytes.compare(i, set.enter.size(), set.enter) == 0) {
            on = true;
            ++d.shiftsIn;
            i += set.enter.size();
        } else if (!set.exit.empty() && bytes.compare(i, set.exit.size(), set.exit) == 0) {
            on = false;
            i += set.exit.size();
        } else if (bytes[i] == '\033') {
            std::size_t j = i + 1;
            if (j < bytes.size() && bytes[j] == '[')
                while (++j < bytes.size() && !(bytes[j] >= 0x40 && bytes[j] <= 0x7E)) {
                }
            else ++j;  // ESC # 6, ESC M
            i = j + 1;
        } else if (static_cast<unsigned char>(bytes[i]) < 0x20) {
            ++i;  // CR, LF, BS
        } else {
            (on ? d.lineDrawing : d.plain) += bytes[i++];
        }
    }
    d.endsShifted = on;
    return d;
}

TEST(Render, WithoutUtf8GlyphsComeFromTheLineDrawingSetOrAscii) {
    // A box, a letter with an accent, an arrow and a full block.
    Screen s = Blank();
    Text(s, 1, 1, "\xC9\xCD\xCD\xBB ok \x82\x1A\xDB", 0x07);
    struct Case {
        const char* what;
        LineDrawing set;
        const char* lineDrawing;  // what is drawn shifted in
        const char* plain;        // and out
        int shiftsIn;
    };
    const Case cases[] = {
        {"xterm: designates G0", MakeLineDrawing("``aaffggjjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~", "\033(0", "\033(B"),
         "lqqk", "oke>#", 1},
        // The console's set has arrows and a block, drawn from `+` and `0`.
        {"the console: shifts to G1", MakeLineDrawing("++,,--..00jjkkllmmnnqqttuuvvwwxx", "\016", "\017"),
         "lqqk+0", "oke", 2},
        {"no set: ASCII", MakeLineDrawing("", "", ""), "", "+==+ ok e>#", 0},
        {"a set of 8-bit bytes: ASCII", MakeLineDrawing("l\xDAq\xC4k\xBF", "\033[11m", "\033[10m"), "", "+==+oke>#",
         0},
    };
    for (const auto& c : cases) {
        RenderOptions o = Exact();
        o.utf8 = false;
        o.lineDrawing = c.set;
        TerminalView v;
        const Shifted d = SplitByShift(Render(v, s, o), c.set);
        EXPECT_FALSE(d.eightBit) << c.what;
        // The blanks between may be written again (in either state) or moved over.
        auto noBlanks = [](std::string t) {
            t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
            return t;
        };
        EXPECT_EQ(noBlanks(d.lineDrawing), c.lineDrawing) << c.what;
        EXPECT_EQ(c.set.enter.empty() ? d.plain : noBlanks(d.plain), c.plain) << c.what;
        EXPECT_EQ(d.shiftsIn, c.shiftsIn) << c.what;
        EXPECT_FALSE(d.endsShifted) << c.what;
    }
}

TEST(Render, ShiftStateIsKeptWithinAFrameAndClosedAtItsEnd) {
    RenderOptions o = Exact();
    o.utf8 = false;
    o.lineDrawing = MakeLineDrawing("qqxxllkk", "\033(0", "\033(B");
    Screen s = Blank();
    TerminalView v = Showing(s, o);
    // Two box cells far apart: one shift in covers both, across the move between.
    Screen next = s;
    Text(next, 3, 5, "\xC4", 0x07);
    Text(next, 20, 60, "\xB3", 0x07);
    const std::string two = Render(v, next, o);
    Shifted d = SplitByShift(two, o.lineDrawing);
    EXPECT_EQ(d.lineDrawing, "qx");
    EXPECT_EQ(d.shiftsIn, 1) << two;
    EXPECT_FALSE(d.endsShifted);
    // A letter, then a box cell, then a letter elsewhere: in, and out again.
    Screen third = next;
    Text(third, 3, 5, "a\xC4", 0x07);
    Text(third, 20, 61, "b", 0x07);
    const std::string mixed = Render(v, third, o);
    d = SplitByShift(mixed, o.lineDrawing);
    EXPECT_EQ(d.lineDrawing, "q");
    EXPECT_EQ(d.plain, "ab");
    EXPECT_EQ(d.shiftsIn, 1) << mixed;
    EXPECT_FALSE(d.endsShifted) << mixed;
    // Nothing changed: not even a shift.
    EXPECT_EQ(Render(v, third, o), "");
}

}  // namespace
}  // namespace platform
