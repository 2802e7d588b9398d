// The renderer's frames fed to an embedded terminal (libvterm): what a real
// terminal shows afterwards must be the screen, cell for cell.
#include <gtest/gtest.h>
#include <vterm.h>

#include <memory>
#include <random>
#include <string>

#include "platform/cp437.h"
#include "platform/render.h"

namespace platform {
namespace {

struct Terminal {
    std::unique_ptr<VTerm, void (*)(VTerm*)> vt{nullptr, vterm_free};
    VTermScreen* screen = nullptr;
};

Terminal MakeTerminal(int rows, int cols) {
    Terminal t;
    t.vt.reset(vterm_new(rows, cols));
    vterm_set_utf8(t.vt.get(), 1);
    t.screen = vterm_obtain_screen(t.vt.get());
    vterm_screen_enable_altscreen(t.screen, 1);
    vterm_screen_reset(t.screen, 1);
    return t;
}

void Feed(Terminal& t, const std::string& bytes) {
    vterm_input_write(t.vt.get(), bytes.data(), bytes.size());
}

VTermScreenCell CellAt(const Terminal& t, int row, int col) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(t.screen, VTermPos{row - 1, col - 1}, &cell);
    return cell;
}

// PC colour -> the ANSI palette index a terminal draws it with.
int AnsiIndex(int pc) {
    constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return kAnsi[pc & 7] + (pc & 8);
}

// Checks every cell of `s` against the terminal; returns the number of mismatches.
int Mismatches(const Terminal& t, const Screen& s) {
    int bad = 0;
    for (int r = 1; r <= s.rows; ++r) {
        for (int c = 1; c <= s.cols; ++c) {
            const Cell want = ScreenAt(s, r, c);
            VTermScreenCell got = CellAt(t, r, c);
            const uint32_t ch = got.chars[0] == 0 ? ' ' : got.chars[0];
            const bool sameColour = VTERM_COLOR_IS_INDEXED(&got.fg) && VTERM_COLOR_IS_INDEXED(&got.bg) &&
                                    got.fg.indexed.idx == AnsiIndex(want.attr & 0x0F) &&
                                    got.bg.indexed.idx == AnsiIndex((want.attr >> 4) & 7);
            if (ch != Cp437ToUnicode(want.ch) || !sameColour) {
                if (bad++ < 5)
                    ADD_FAILURE() << "cell " << r << "," << c << ": char " << ch << " fg "
                                  << int(got.fg.indexed.idx) << " bg " << int(got.bg.indexed.idx);
            }
        }
    }
    return bad;
}

void RandomCells(Screen& s, std::mt19937& rng, int count) {
    std::uniform_int_distribution<int> row(1, s.rows), col(1, s.cols), byte(0, 255), run(1, 12);
    for (int i = 0; i < count; ++i) {
        const int r = row(rng), c0 = col(rng), len = run(rng);
        const auto attr = static_cast<std::uint8_t>(byte(rng));
        for (int c = c0; c < c0 + len && c <= s.cols; ++c)
            ScreenAt(s, r, c) = {static_cast<std::uint8_t>(byte(rng)), attr};
    }
}

TEST(RenderInTerminal, EveryFrameLeavesTheTerminalShowingTheScreen) {
    Terminal t = MakeTerminal(25, 80);
    Feed(t, "\033[?1049h\033[?7l");  // as the terminal host sets up
    std::mt19937 rng(20261217);
    Screen shown;
    ScreenResize(shown, 25, 80);
    RandomCells(shown, rng, 300);
    std::string frame;
    AppendFrame(frame, nullptr, shown, {});
    Feed(t, frame);
    ASSERT_EQ(Mismatches(t, shown), 0);
    std::uniform_int_distribution<int> changes(0, 20), row(1, 25), col(1, 80);
    for (int i = 0; i < 60; ++i) {
        Screen next = shown;
        RandomCells(next, rng, changes(rng));
        next.cursorVisible = i % 3 != 0;
        next.cursorRow = row(rng);
        next.cursorCol = col(rng);
        frame.clear();
        AppendFrame(frame, &shown, next, {});
        Feed(t, frame);
        ASSERT_EQ(Mismatches(t, next), 0) << "frame " << i;
        if (next.cursorVisible) {
            VTermPos pos{};
            vterm_state_get_cursorpos(vterm_obtain_state(t.vt.get()), &pos);
            EXPECT_EQ(pos.row + 1, next.cursorRow);
            EXPECT_EQ(pos.col + 1, next.cursorCol);
        }
        shown = next;
    }
}

TEST(RenderInTerminal, TrueColourIsTheVgaPalette) {
    Terminal t = MakeTerminal(25, 80);
    Screen s;
    ScreenResize(s, 25, 80);
    ScreenAt(s, 1, 1) = {'x', 0x16};  // brown on blue
    std::string frame;
    RenderOptions o;
    o.color = ColorMode::TrueColor;
    AppendFrame(frame, nullptr, s, o);
    Feed(t, frame);
    VTermScreenCell cell = CellAt(t, 1, 1);
    ASSERT_TRUE(VTERM_COLOR_IS_RGB(&cell.fg));
    EXPECT_EQ(cell.fg.rgb.red, 0xAA);
    EXPECT_EQ(cell.fg.rgb.green, 0x55);
    EXPECT_EQ(cell.fg.rgb.blue, 0x00);
    ASSERT_TRUE(VTERM_COLOR_IS_RGB(&cell.bg));
    EXPECT_EQ(cell.bg.rgb.blue, 0xAA);
}

TEST(RenderInTerminal, MonochromeLooks) {
    Terminal t = MakeTerminal(25, 80);
    Screen s;
    ScreenResize(s, 25, 80);
    ScreenAt(s, 1, 1) = {'b', 0x0F};
    ScreenAt(s, 1, 2) = {'u', 0x01};
    ScreenAt(s, 1, 3) = {'r', 0x70};
    ScreenAt(s, 1, 4) = {'n', 0x07};
    ScreenAt(s, 1, 5) = {'h', 0x44};
    std::string frame;
    RenderOptions o;
    o.color = ColorMode::Monochrome;
    AppendFrame(frame, nullptr, s, o);
    Feed(t, frame);
    auto at = [&](int col) { return CellAt(t, 1, col); };
    EXPECT_TRUE(at(1).attrs.bold);
    EXPECT_FALSE(at(1).attrs.underline);
    EXPECT_TRUE(at(2).attrs.underline);
    EXPECT_TRUE(at(3).attrs.reverse);
    EXPECT_FALSE(at(4).attrs.bold || at(4).attrs.underline || at(4).attrs.reverse);
    EXPECT_TRUE(at(5).chars[0] == ' ' || at(5).chars[0] == 0);
    VTermScreenCell plain = at(4);
    EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_FG(&plain.fg));
}

TEST(RenderInTerminal, FortyColumnsAtDoubleWidth) {
    Terminal t = MakeTerminal(25, 80);
    Screen s;
    ScreenResize(s, 25, 40);
    ScreenAt(s, 25, 40) = {'Z', 0x0E};
    std::string frame;
    RenderOptions o;
    o.doubleWidth = true;
    AppendFrame(frame, nullptr, s, o);
    Feed(t, frame);
    VTermState* state = vterm_obtain_state(t.vt.get());
    for (int r = 0; r < 25; ++r) EXPECT_TRUE(vterm_state_get_lineinfo(state, r)->doublewidth) << r;
    EXPECT_EQ(Mismatches(t, s), 0);
    Screen next = s;
    ScreenAt(next, 3, 7) = {'q', 0x1E};
    frame.clear();
    AppendFrame(frame, &s, next, o);
    Feed(t, frame);
    EXPECT_EQ(Mismatches(t, next), 0);
    EXPECT_TRUE(vterm_state_get_lineinfo(state, 2)->doublewidth);
}

}  // namespace
}  // namespace platform
