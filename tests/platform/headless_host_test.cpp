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
    for (const char* bad : {"key F11\n", "wait soon\n", "clock 25:00:00\n", "jump\n", "key\n"})
        EXPECT_THROW(HeadlessHost h(bad), std::invalid_argument) << bad;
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
