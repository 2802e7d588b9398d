// The diff renderer's bytes: only changed cells, moves where runs break,
// attributes where they differ, colours and monochrome looks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/render.h"

namespace platform {
namespace {

// A frame split into escape sequences and the text between them.
struct Frame {
    std::vector<std::string> moves;      // CSI ... H
    std::vector<std::string> sgrs;       // CSI ... m
    std::vector<std::string> other;      // every other sequence
    std::string text;                    // the glyph bytes, in order
};

Frame Parse(const std::string& bytes) {
    Frame f;
    for (std::size_t i = 0; i < bytes.size();) {
        if (bytes[i] != '\033') {
            f.text += bytes[i++];
            continue;
        }
        std::size_t j = i + 1;
        if (j < bytes.size() && bytes[j] == '[') {
            ++j;
            while (j < bytes.size() && !(bytes[j] >= 0x40 && bytes[j] <= 0x7E)) ++j;
        } else {
            ++j;  // ESC # 6: two bytes after ESC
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

Screen Blank(int cols = 80) {
    Screen s;
    ScreenResize(s, 25, cols);
    return s;
}

std::string Render(const Screen* shown, const Screen& next, RenderOptions o = {}) {
    std::string out;
    AppendFrame(out, shown, next, o);
    return out;
}

TEST(Render, FullRepaintDrawsEveryCellOnce) {
    Screen s = Blank();
    ScreenAt(s, 1, 1) = {0xC9, 0x1E};  // a box corner, yellow on blue
    Frame f = Parse(Render(nullptr, s));
    EXPECT_NE(std::find(f.other.begin(), f.other.end(), "\033[2J"), f.other.end());
    EXPECT_EQ(f.text.substr(0, 3), "\xE2\x95\x94");  // U+2554
    EXPECT_EQ(f.text.size(), 3u + 25 * 80 - 1);
    // Autowrap is off: each row after the first starts with a move.
    EXPECT_EQ(f.moves.size(), 25u);
}

TEST(Render, OnlyChangedCellsAreSentWithMovesWhereRunsBreak) {
    const Screen before = Blank();
    Screen after = before;
    ScreenAt(after, 3, 10) = {'X', 0x07};
    ScreenAt(after, 3, 11) = {'Y', 0x07};
    ScreenAt(after, 3, 12) = {'Z', 0x07};  // one run of three
    ScreenAt(after, 7, 40) = {'Q', 0x07};
    ScreenAt(after, 25, 80) = {'E', 0x07};  // the bottom-right cell
    Frame f = Parse(Render(&before, after));
    EXPECT_EQ(f.text, "XYZQE");
    EXPECT_EQ(f.moves, (std::vector<std::string>{"\033[3;10H", "\033[7;40H", "\033[25;80H"}));
    EXPECT_EQ(f.sgrs.size(), 1u);  // the same attribute throughout
}

TEST(Render, AttributeSentOnlyWhereItDiffers) {
    const Screen before = Blank();
    Screen after = before;
    const std::uint8_t attrs[] = {0x02, 0x02, 0x1E, 0x1E, 0x1E, 0x02};
    for (int c = 0; c < 6; ++c) ScreenAt(after, 5, 1 + c) = {'a', attrs[c]};
    Frame f = Parse(Render(&before, after));
    EXPECT_EQ(f.sgrs, (std::vector<std::string>{"\033[0;32;40m", "\033[0;93;44m", "\033[0;32;40m"}));
    EXPECT_EQ(f.moves.size(), 1u);
}

TEST(Render, UnchangedScreenWritesNothing) {
    Screen s = Blank();
    ScreenAt(s, 2, 2) = {'k', 0x4F};
    s.cursorVisible = true;
    s.cursorRow = 25;
    s.cursorCol = 3;
    EXPECT_EQ(Render(&s, s), "");
}

TEST(Render, CursorOnlyChangeMovesTheCursorAndDrawsNoCell) {
    Screen before = Blank();
    before.cursorVisible = true;
    Screen after = before;
    after.cursorCol = 9;
    Frame f = Parse(Render(&before, after));
    EXPECT_EQ(f.text, "");
    EXPECT_EQ(f.moves, std::vector<std::string>{"\033[1;9H"});
    EXPECT_EQ(f.other.back(), "\033[?25h");
    // Hiding the cursor is one sequence.
    Screen hidden = before;
    hidden.cursorVisible = false;
    EXPECT_EQ(Render(&before, hidden), "\033[?25l");
}

TEST(Render, CursorShapesAndVisibility) {
    struct ShapeCase {
        CursorShape shape;
        bool linux;
        const char* expected;
    };
    for (auto c : {ShapeCase{CursorShape::Normal, false, "\033[4 q"},
                   ShapeCase{CursorShape::Insert, false, "\033[2 q"},
                   ShapeCase{CursorShape::Normal, true, "\033[?2c"},
                   ShapeCase{CursorShape::Insert, true, "\033[?8c"}}) {
        Screen before = Blank();
        Screen after = before;
        after.cursorVisible = true;
        after.cursorShape = c.shape;
        after.cursorRow = 4;
        after.cursorCol = 6;
        RenderOptions o;
        o.linuxConsole = c.linux;
        std::string out = Render(&before, after, o);
        EXPECT_EQ(out, std::string("\033[?25l\033[4;6H") + c.expected + "\033[?25h");
    }
    // Drawing cells hides the cursor first and shows it again at its place.
    Screen before = Blank();
    before.cursorVisible = true;
    Screen after = before;
    ScreenAt(after, 10, 10).ch = 'x';
    std::string out = Render(&before, after);
    EXPECT_EQ(out.rfind("\033[?25l", 0), 0u);
    EXPECT_EQ(out.substr(out.size() - 12), "\033[1;1H\033[?25h");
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

TEST(Render, MonochromeDrawsEqualColoursBlankAndMergesLookalikes) {
    const Screen before = Blank();
    Screen after = before;
    ScreenAt(after, 1, 1) = {'A', 0x00};  // black on black: blank
    ScreenAt(after, 1, 2) = {'B', 0x77};  // grey on grey: blank
    ScreenAt(after, 1, 3) = {'C', 0x02};  // colours differ, the look does not
    ScreenAt(after, 1, 4) = {'D', 0x07};
    RenderOptions o;
    o.color = ColorMode::Monochrome;
    Frame f = Parse(Render(&before, after, o));
    EXPECT_EQ(f.text, "  CD");
    EXPECT_EQ(f.sgrs, std::vector<std::string>{"\033[0m"});
    for (const auto& s : f.sgrs) EXPECT_EQ(s.find("3"), std::string::npos) << "no colour codes";
}

TEST(Render, DoubleWidthRowsOnFullRepaintOnly) {
    Screen s = Blank(40);
    RenderOptions o;
    o.doubleWidth = true;
    Frame full = Parse(Render(nullptr, s, o));
    EXPECT_EQ(std::count(full.other.begin(), full.other.end(), "\033#6"), 25);
    EXPECT_EQ(full.text.size(), 25u * 40);
    Screen next = s;
    ScreenAt(next, 12, 40).ch = 'z';
    Frame part = Parse(Render(&s, next, o));
    EXPECT_EQ(std::count(part.other.begin(), part.other.end(), "\033#6"), 0);
    EXPECT_EQ(part.text, "z");
    EXPECT_EQ(part.moves, std::vector<std::string>{"\033[12;40H"});
}

TEST(Render, ControlCodesAreShownAsPcGlyphs) {
    const Screen before = Blank();
    Screen after = before;
    const std::uint8_t bytes[] = {0x00, 0x01, 0x0D, 0x1B, 0x7F, 0xFF};
    for (int i = 0; i < 6; ++i) ScreenAt(after, 1, 1 + i).ch = bytes[i];
    Frame f = Parse(Render(&before, after));
    // A frame never carries a raw control byte that the terminal would act on.
    EXPECT_EQ(f.text, " \u263A\u266A\u2190\u2302\u00A0");
}

TEST(Render, SizeChangeRepaintsEverything) {
    Screen small = Blank(40);
    Screen wide = Blank(80);
    Frame f = Parse(Render(&small, wide));
    EXPECT_EQ(f.text.size(), 25u * 80);
}

}  // namespace
}  // namespace platform
