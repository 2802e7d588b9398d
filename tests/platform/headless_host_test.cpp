#include <gtest/gtest.h>

#include "platform/headless_host.h"

using platform::HeadlessHost;
using platform::KeyText;

namespace {

TEST(HeadlessScript, KeysArriveInOrderAndLinesRunOnlyWhenTypeAheadIsEmpty) {
    HeadlessHost h("type ab\ndump\nkey F3 Alt+Q Enter code:200 scan:72\n");
    EXPECT_EQ(h.PollKey(), "a");
    EXPECT_EQ(h.Dumps(), "");  // the dump waits until both letters were read
    EXPECT_EQ(h.PollKey(), "b");
    EXPECT_EQ(h.PollKey(), platform::ExtendedKey(61));
    EXPECT_NE(h.Dumps(), "");
    EXPECT_EQ(h.PollKey(), platform::ExtendedKey(16));
    EXPECT_EQ(h.PollKey(), "\r");
    EXPECT_EQ(h.PollKey(), KeyText(1, '\xC8'));
    EXPECT_EQ(h.PollKey(), platform::ExtendedKey(72));
    EXPECT_THROW(h.PollKey(), platform::ScriptEnded);
}

// Blanks at the end of a type line are keys too: that is how a script erases in solve mode.
TEST(HeadlessScript, TypeKeepsEverythingAfterTheOneBlank) {
    const struct {
        const char* script;
        const char* keys;
    } cases[] = {
        {"type  # x\n", " # x"}, {"type  \n", " "},   {"  type   \r\n", "  "},
        {"type \n", ""},          {"type\n", ""},      {"type a b \ntype c\n", "a b c"},
    };
    for (const auto& c : cases) {
        HeadlessHost h(c.script);
        std::string got;
        try {
            for (;;) got += h.PollKey();
        } catch (const platform::ScriptEnded&) {
        }
        EXPECT_EQ(got, c.keys) << c.script;
    }
}

TEST(HeadlessScript, WaitMovesTheVirtualClockAndPollsFindNothing) {
    HeadlessHost h("wait 2.5\ntype x\n");
    EXPECT_EQ(h.TimeOfDayMs(), 12LL * 3600 * 1000);
    EXPECT_EQ(h.PollKey(), "");
    EXPECT_EQ(h.NowMs(), 1);
    EXPECT_FALSE(h.WaitInput(1000));
    EXPECT_EQ(h.NowMs(), 1001);
    EXPECT_TRUE(h.WaitInput(-1));  // the wait ends, the next line presses x
    EXPECT_EQ(h.NowMs(), 2500);
    EXPECT_EQ(h.PollKey(), "x");
}

TEST(HeadlessScript, ClockSetsTheTimeOfDay) {
    HeadlessHost h("clock 23:59:59\nwait 1.5\n");
    h.PollKey();
    EXPECT_EQ(platform::FormatTimeOfDay(h.TimeOfDayMs()), "23:59:59");
    h.WaitInput(1000);
    EXPECT_EQ(platform::FormatTimeOfDay(h.TimeOfDayMs()), "00:00:00");
}

TEST(HeadlessScript, PrintedJobsAndTonesAreRecorded) {
    HeadlessHost h("printer offline\ntype x\nprinter online\ntype y\nprinter offline\ntype z\n"
                   "printer online\ntype w\n");
    EXPECT_EQ(h.PollKey(), "x");
    EXPECT_EQ(h.PrinterReady(), HeadlessHost::kPrinterOfflineError);
    EXPECT_EQ(h.PrintWrite("lost"), HeadlessHost::kPrinterOfflineError);
    EXPECT_EQ(h.PollKey(), "y");
    EXPECT_EQ(h.PrinterReady(), 0);
    EXPECT_EQ(h.PrintWrite("kept\r\n"), 0);
    EXPECT_EQ(h.PrintWrite("\f"), 0);
    EXPECT_EQ(h.Printed(), "") << "nothing is printed before the job is handed over";
    EXPECT_EQ(h.PollKey(), "z");
    EXPECT_EQ(h.PrintEnd(), HeadlessHost::kPrinterOfflineError) << "a refused job stays whole";
    EXPECT_EQ(h.PollKey(), "w");
    EXPECT_EQ(h.PrintEnd(), 0);
    EXPECT_EQ(h.PrintEnd(), 0) << "no job open: nothing to do";
    EXPECT_EQ(h.PrintWrite("dropped"), 0);
    h.PrintCancel();
    EXPECT_EQ(h.PrintEnd(), 0);
    EXPECT_EQ(h.Printed(), "kept\r\n\f");
    EXPECT_EQ(h.PrintJobs(), 1);
    h.Tone(400, 1, true);
    h.Tone(2000, 0, false);
    EXPECT_EQ(h.Tones(), "400 1\n2000 0\n");
}

TEST(HeadlessScript, BadLinesAreNamed) {
    for (const char* bad : {"key F11\n", "wait soon\n", "clock 25:00:00\n", "jump\n", "key\n", "display 24\n",
                            "display 0 80\n", "display 24 80 x\n", "display 24x80\n", "expect\n", "expect cursor 5\n",
                            "expect cursor 5 1 2\n", "expect row 3\n", "expect row 3 ABC\n", "expect row x \"A\"\n",
                            "expect row 0 \"A\"\n", "expect row 3 \"A\n", "expect colour 3 \"A\"\n"})
        EXPECT_THROW(HeadlessHost h(bad), std::invalid_argument) << bad;
}

// Expect lines check the screen when the script reaches them, as a dump would show
// it then; each one missed is named by its line, and the run goes on.
TEST(HeadlessScript, ExpectLinesCheckTheCursorAndRowsAsTheyStand) {
    const struct {
        const char* line;
        bool met;
    } cases[] = {
        {"expect cursor 3 7", true},
        {"expect cursor 7 3", false},
        {"expect row 3 \"  HI \u2550 \"there\"\"", true},  // the whole row, blanks at its end not written
        {"expect row 3 \"  HI\"", false},
        {"expect row 3 3 \"HI\"", true},  // from a column: as many cells as the text
        {"expect row 3 4 \"I \u2550\"", true},
        {"expect row 3 4 \"HI\"", false},
        {"expect row 3 8 \"\"there\"", true},
        {"expect row 4 \"\"", true},
        {"expect row 26 \"\"", false},
    };
    for (const auto& c : cases) {
        HeadlessHost h(std::string("type a\n") + c.line + "\ntype b\n");
        EXPECT_EQ(h.PollKey(), "a");
        platform::ScreenFill(h.screen, {' ', 7});
        const std::string text = "  HI \xCD \"there\"";
        for (std::size_t i = 0; i < text.size(); ++i)
            platform::ScreenAt(h.screen, 3, static_cast<int>(i) + 1).ch = static_cast<std::uint8_t>(text[i]);
        h.screen.cursorRow = 3;
        h.screen.cursorCol = 7;
        EXPECT_EQ(h.PollKey(), "b") << c.line;
        EXPECT_EQ(h.ExpectFailures().size(), c.met ? 0u : 1u)
            << c.line << (h.ExpectFailures().empty() ? "" : "\n" + h.ExpectFailures()[0]);
        if (!c.met && !h.ExpectFailures().empty()) {
            EXPECT_EQ(h.ExpectFailures()[0].rfind("script line 2: ", 0), 0u) << c.line;
        }
    }
}

// The size a script gives first is the one the program starts in; a later one is
// news at the next wait of a program that follows the display, and passes by one
// that does not.
TEST(HeadlessScript, DisplayLinesSetTheSize) {
    HeadlessHost h("display 24 60\ntype a\ndisplay 30 100\ntype b\n");
    EXPECT_EQ(h.NativeRows(), 24);
    EXPECT_EQ(h.NativeColumns(), 60);
    h.followsDisplay = true;
    EXPECT_TRUE(h.WaitInput(-1));
    EXPECT_EQ(h.PollKey(), "a");
    EXPECT_FALSE(h.WaitInput(-1)) << "the new size ends the wait";
    EXPECT_EQ(h.NativeRows(), 30);
    EXPECT_EQ(h.NativeColumns(), 100);
    EXPECT_TRUE(h.WaitInput(-1));
    EXPECT_EQ(h.PollKey(), "b");

    HeadlessHost fixed("type a\ndisplay 24 80\ntype b\n");
    EXPECT_EQ(fixed.PollKey(), "a");
    EXPECT_TRUE(fixed.WaitInput(-1));
    EXPECT_EQ(fixed.NativeRows(), 24);
    EXPECT_EQ(fixed.PollKey(), "b");
}

// On a display one row short, the dump shows the screen without its spare row, and a
// program that draws on that row is stopped at its next wait.
TEST(HeadlessDump, SpareRowLeftOutOnAShortDisplayAndKeptBlank) {
    HeadlessHost h("display 24 80\ntype a\ndump\n");
    platform::ScreenResize(h.screen, 25, 80);
    h.screen.spareRow = 24;
    platform::ScreenAt(h.screen, 23, 1).ch = 'L';
    platform::ScreenAt(h.screen, 25, 1).ch = 'M';
    EXPECT_EQ(h.PollKey(), "a");
    h.Dump();
    const std::string dump = h.Dumps();
    ASSERT_EQ(dump.rfind("screen 24 80 ", 0), 0u) << dump.substr(0, 40);
    const std::string blankRow(80, ' ');
    EXPECT_NE(dump.find("L" + blankRow.substr(1) + "\nM" + blankRow.substr(1) + "\n"), std::string::npos)
        << "row 25 follows row 23";

    platform::ScreenAt(h.screen, 24, 80) = {' ', 0x17};  // a blank, but on blue
    EXPECT_THROW(h.WaitInput(-1), std::logic_error);
    platform::ScreenAt(h.screen, 24, 80) = {'x', 0x07};
    EXPECT_THROW(h.PollKey(), std::logic_error);
}

// The rows above the spare one stay, those below move up one; so does a cursor
// standing below it (one on the spare row itself stays on its number, which now
// shows the row below).
TEST(Screen, WithoutSpareRow) {
    platform::Screen s;
    platform::ScreenResize(s, 5, 2);
    for (int r = 1; r <= 5; ++r) platform::ScreenAt(s, r, 1) = {std::uint8_t('0' + r), std::uint8_t(r)};
    s.spareRow = 4;
    s.cursorVisible = true;
    s.cursorShape = platform::CursorShape::Insert;
    const struct {
        int cursorRow, viewRow;
    } cases[] = {{1, 1}, {3, 3}, {4, 4}, {5, 4}};
    platform::Screen view;
    for (const auto& c : cases) {
        s.cursorRow = c.cursorRow;
        s.cursorCol = 2;
        platform::ScreenWithoutSpareRow(s, view);
        ASSERT_EQ(view.rows, 4);
        ASSERT_EQ(view.cols, 2);
        std::string firstColumn;
        for (int r = 1; r <= 4; ++r) firstColumn += char(platform::ScreenAt(view, r, 1).ch);
        EXPECT_EQ(firstColumn, "1235");
        EXPECT_EQ(platform::ScreenAt(view, 4, 1).attr, 5);
        EXPECT_EQ(view.cursorRow, c.viewRow) << "cursor on row " << c.cursorRow;
        EXPECT_EQ(view.cursorCol, 2);
        EXPECT_TRUE(view.cursorVisible);
        EXPECT_EQ(view.cursorShape, platform::CursorShape::Insert);
        EXPECT_EQ(view.spareRow, 0);
        EXPECT_EQ(platform::ScreenRowsNeeded(s), 4);
    }
}

TEST(HeadlessDump, GlyphsAndAttributes) {
    platform::Screen s;
    platform::ScreenResize(s, 2, 3);
    platform::ScreenAt(s, 1, 1) = {0xCD, 0x06};
    platform::ScreenAt(s, 1, 2) = {0x00, 0x1F};
    platform::ScreenAt(s, 2, 3) = {0xFF, 0x0B};
    s.cursorRow = 2;
    s.cursorCol = 3;
    s.cursorVisible = true;
    EXPECT_EQ(platform::DumpScreen(s),
              "screen 2 3 cursor 2 3 on\n"
              "\xE2\x95\x90  \n"
              "  \xC2\xA0\n"
              "061f07\n07070b\n");
}

}  // namespace
