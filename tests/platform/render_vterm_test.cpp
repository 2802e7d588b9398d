// The renderer's frames fed to an embedded terminal (libvterm): what a real
// terminal shows after every frame must be the screen, cell for cell.
#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>
#include <vector>

#include "platform/render.h"
#include "platform/terminfo.h"
#include "screen_script.h"
#include "vterm_picture.h"

namespace platform {
namespace {

struct Setting {
    const char* name;
    int cols;
    ColorMode mode;
    bool doubleWidth;
    bool backColourErase;
    int extraRows, extraCols;  // the terminal is larger than the picture by this much
    bool sizeKnown;
    bool synchronized;
    const char* term = nullptr;  // whose terminfo entry's strings are sent; none: the ANSI ones
};

// Widths, colour modes, terminals of the picture's size or larger (whose size the
// renderer may not know), with and without back-colour erase.
const Setting kSettings[] = {
    {"80 sixteen", 80, ColorMode::Sixteen, false, true, 0, 0, true, false},
    {"80 truecolour synchronized", 80, ColorMode::TrueColor, false, true, 0, 0, true, true},
    {"80 monochrome", 80, ColorMode::Monochrome, false, true, 0, 0, true, false},
    {"80 sixteen in a larger terminal", 80, ColorMode::Sixteen, false, true, 2, 10, true, false},
    {"80 sixteen, size not known", 80, ColorMode::Sixteen, false, true, 0, 0, false, false},
    {"80 sixteen without back-colour erase", 80, ColorMode::Sixteen, false, false, 0, 0, true, false},
    {"80 truecolour without back-colour erase, larger, size not known", 80, ColorMode::TrueColor, false, false, 1, 6,
     false, false},
    {"80 monochrome in a larger terminal", 80, ColorMode::Monochrome, false, true, 1, 7, true, false},
    {"40 sixteen", 40, ColorMode::Sixteen, false, true, 0, 0, true, false},
    {"40 truecolour at double width", 40, ColorMode::TrueColor, true, true, 0, 0, true, false},
    {"40 monochrome at double width, larger", 40, ColorMode::Monochrome, true, true, 1, 0, true, true},
    // Entries that lack what the ANSI strings have: no colours, no hiding the cursor,
    // no erasing of n cells or column moves (vt100); eight colours (linux); no
    // erasing of n cells (screen).
    {"80 monochrome as vt100", 80, ColorMode::Monochrome, false, false, 0, 0, true, false, "vt100"},
    {"80 monochrome as vt100, larger", 80, ColorMode::Monochrome, false, false, 1, 5, true, false, "vt100"},
    {"80 sixteen as linux", 80, ColorMode::Sixteen, false, true, 0, 0, true, false, "linux"},
    {"40 sixteen as linux, larger", 40, ColorMode::Sixteen, false, true, 2, 3, true, false, "linux"},
    {"80 sixteen as screen-256color", 80, ColorMode::Sixteen, false, false, 0, 0, true, false, "screen-256color"},
    {"80 sixteen as xterm-256color", 80, ColorMode::Sixteen, false, true, 0, 0, true, true, "xterm-256color"},
};

const std::regex kRegion("\033\\[[0-9]+;[0-9]+r");  // a scroll region set
const std::regex kColumn("\033\\[[0-9]*G");            // a move to a column

class RenderProperty : public testing::TestWithParam<Setting> {};

TEST_P(RenderProperty, EveryFrameLeavesTheTerminalShowingTheScreen) {
    const Setting& set = GetParam();
    RenderOptions o;
    o.color = set.mode;
    o.doubleWidth = set.doubleWidth;
    o.backColourErase = set.backColourErase;
    o.synchronized = set.synchronized;
    if (set.term != nullptr) {
        const TerminalCapabilities caps = ReadTerminalCapabilities(set.term);
        ASSERT_TRUE(caps.known) << set.term;
        o.strings = PrepareStrings(caps.controls);
    }
    const TerminalCaps& c = o.strings->caps;
    const int termRows = 25 + set.extraRows, termCols = set.cols * (set.doubleWidth ? 2 : 1) + set.extraCols;
    if (set.sizeKnown) {
        o.terminalRows = termRows;
        o.terminalCols = termCols;
    }
    // The sequences must take every path: scrolled bands, erased runs, synchronized frames.
    int scrolls = 0, erases = 0, wrapped = 0;
    bool sentHide = false, sentColumn = false, padding = false;
    std::mt19937 rng(20261217);
    for (int run = 0; run < 12; ++run) {
        std::vector<std::uint8_t> bytes(1 << 14);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
        ByteStream in{bytes.data(), bytes.size(), 0};
        auto term = VtermOpen(termRows, termCols);
        TerminalView view;
        Screen s;
        ScreenResize(s, 25, set.cols);
        std::string frame;
        for (int i = 0; i < 60 && !StreamEmpty(in); ++i) {
            for (int n = StreamRange(in, 1, 3); n > 0; --n) ScreenChange(s, in);
            if (StreamByte(in) == 0) ViewForget(view);  // a resize or a resume
            frame.clear();
            AppendFrame(frame, view, s, o);
            VtermFeed(*term, frame);
            ASSERT_EQ(VtermDifference(*term, s, o), "") << "run " << run << " frame " << i;
            scrolls += std::regex_search(frame, kRegion);
            erases += frame.find('X') != std::string::npos || frame.find("\033[K") != std::string::npos;
            wrapped += frame.find("\033[?2026h") != std::string::npos;
            sentHide = sentHide || frame.find("\033[?25l") != std::string::npos;
            sentColumn = sentColumn || std::regex_search(frame, kColumn);
            padding = padding || frame.find("$<") != std::string::npos;
            frame.clear();
            AppendFrame(frame, view, s, o);
            ASSERT_EQ(frame, "") << "the same screen again";
        }
    }
    // Where erases take the pen's background, only rows that are the picture's
    // whole scroll; rows that come in in the terminal's own colours always may.
    const bool erasesInPen = set.backColourErase || set.mode == ColorMode::Monochrome;
    const bool canScroll = !set.doubleWidth && (!erasesInPen || (set.sizeKnown && set.extraCols == 0));
    EXPECT_EQ(scrolls > 0, canScroll) << scrolls;
    const bool lineEnds = set.sizeKnown && set.extraCols == 0 && !c.el.empty();
    EXPECT_EQ(erases > 0, erasesInPen && (!c.ech.empty() || lineEnds)) << erases;
    // Nothing the entry lacks is sent, and no padding.
    EXPECT_EQ(sentHide, !c.civis.empty());
    EXPECT_EQ(sentColumn, !c.hpa.empty());
    EXPECT_FALSE(padding);
    EXPECT_EQ(wrapped > 0, set.synchronized);
}

INSTANTIATE_TEST_SUITE_P(Settings, RenderProperty, testing::ValuesIn(kSettings),
                         [](const testing::TestParamInfo<Setting>& param) {
                             std::string name = param.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

std::string Draw(TerminalView& view, const Screen& s, const RenderOptions& o) {
    std::string frame;
    AppendFrame(frame, view, s, o);
    return frame;
}

TEST(RenderInTerminal, TrueColourIsTheVgaPalette) {
    auto t = VtermOpen(25, 80);
    Screen s;
    ScreenResize(s, 25, 80);
    ScreenAt(s, 1, 1) = {'x', 0x16};  // brown on blue
    RenderOptions o;
    o.color = ColorMode::TrueColor;
    TerminalView view;
    VtermFeed(*t, Draw(view, s, o));
    VTermScreenCell cell{};
    vterm_screen_get_cell(t->screen, VTermPos{0, 0}, &cell);
    ASSERT_TRUE(VTERM_COLOR_IS_RGB(&cell.fg));
    EXPECT_EQ(cell.fg.rgb.red, 0xAA);
    EXPECT_EQ(cell.fg.rgb.green, 0x55);
    EXPECT_EQ(cell.fg.rgb.blue, 0x00);
    ASSERT_TRUE(VTERM_COLOR_IS_RGB(&cell.bg));
    EXPECT_EQ(cell.bg.rgb.blue, 0xAA);
}

TEST(RenderInTerminal, MonochromeLooks) {
    auto t = VtermOpen(25, 80);
    Screen s;
    ScreenResize(s, 25, 80);
    const Cell cells[] = {{'b', 0x0F}, {'u', 0x01}, {'r', 0x70}, {'n', 0x07}, {'h', 0x44}, {' ', 0x70}};
    for (int i = 0; i < 6; ++i) ScreenAt(s, 1, 1 + i) = cells[i];
    RenderOptions o;
    o.color = ColorMode::Monochrome;
    TerminalView view;
    VtermFeed(*t, Draw(view, s, o));
    auto at = [&](int col) {
        VTermScreenCell c{};
        vterm_screen_get_cell(t->screen, VTermPos{0, col - 1}, &c);
        return c;
    };
    EXPECT_TRUE(at(1).attrs.bold);
    EXPECT_FALSE(at(1).attrs.underline);
    EXPECT_TRUE(at(2).attrs.underline);
    EXPECT_TRUE(at(3).attrs.reverse);
    EXPECT_FALSE(at(4).attrs.bold || at(4).attrs.underline || at(4).attrs.reverse);
    EXPECT_TRUE(at(5).chars[0] == ' ' || at(5).chars[0] == 0);
    EXPECT_TRUE(at(6).attrs.reverse) << "a reverse blank is written, not erased";
    VTermScreenCell plain = at(4);
    EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_FG(&plain.fg));
    EXPECT_EQ(VtermDifference(*t, s, o), "");
}

TEST(RenderInTerminal, FortyColumnsAtDoubleWidth) {
    auto t = VtermOpen(25, 80);
    Screen s;
    ScreenResize(s, 25, 40);
    ScreenAt(s, 25, 40) = {'Z', 0x0E};
    RenderOptions o;
    o.doubleWidth = true;
    o.terminalRows = 25;
    o.terminalCols = 80;
    TerminalView view;
    VtermFeed(*t, Draw(view, s, o));
    for (int r = 0; r < 25; ++r) EXPECT_TRUE(vterm_state_get_lineinfo(t->state, r)->doublewidth) << r;
    EXPECT_EQ(VtermDifference(*t, s, o), "");
    Screen next = s;
    ScreenAt(next, 3, 7) = {'q', 0x1E};
    VtermFeed(*t, Draw(view, next, o));
    EXPECT_EQ(VtermDifference(*t, next, o), "");
}

}  // namespace
}  // namespace platform
