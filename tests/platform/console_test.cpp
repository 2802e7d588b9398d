/*
 * Checks the console layer against a headless host: text and colours are read back from the host's
 * screen, tones from its log and waiting times from its clock. The tests build a fresh ConsoleOn
 * for each scenario, so no cursor, colour or sound carries over. The record test also works on
 * real files, in a temporary directory that it makes the current one for a while.
 */
#include <gtest/gtest.h>

#include "console/console.h"
#include "platform/headless_host.h"

namespace {

struct ConsoleOn {
    explicit ConsoleOn(int width = 80, const char* script = "") : host(script), con(host) {
        console::SetTextMode(con, width);
    }
    // What the cells hold, read from the host's screen: the console writes them only.
    std::uint8_t Char(int row, int column) const { return platform::ScreenAt(host.screen, row, column).ch; }
    std::uint8_t Attr(int row, int column) const { return platform::ScreenAt(host.screen, row, column).attr; }
    // The host is declared before the console because members are built in this order and the
    // console is constructed on the host.
    platform::HeadlessHost host;
    console::Console con;
};

TEST(ConsolePutText, WritesInTheCurrentColoursAndWrapsAfterTheLastColumn) {
    // With 40 columns, A and B fill columns 39 and 40 of row 3, and C wraps to row 4, column 1,
    // leaving the cursor in column 2.
    ConsoleOn c(40);
    console::SetColors(c.con, 14, 1);
    console::PutTextAt(c.con, 3, 39, "ABC");
    EXPECT_EQ(c.Char(3, 39), 'A');
    EXPECT_EQ(c.Char(4, 1), 'C');
    // The background is the high half of the attribute and the foreground the low half: 1 * 16 +
    // 14 = 0x1E.
    EXPECT_EQ(c.Attr(3, 40), 0x1E);
    EXPECT_EQ(console::GetCursorColumn(c.con), 2);
    console::SetColors(c.con, 3);  // foreground only
    EXPECT_EQ(console::CurrentAttribute(c.con), 0x13);
}

TEST(ConsolePutText, TheLastCellOfRow24Or25ScrollsRows1To24) {
    for (int row : {24, 25}) {
        ConsoleOn c(80);
        console::PutTextAt(c.con, 1, 1, "TOP");
        console::PutTextAt(c.con, 2, 1, "SECOND");
        console::PutTextAt(c.con, 25, 1, "BOTTOM");
        // Eighty characters fill the row to its last cell, which triggers the scroll: SECOND moves
        // up to row 1 and the cursor lands on row 24, even when the text was on row 25.
        console::PutTextAt(c.con, row, 1, std::string(80, row == 24 ? 'x' : 'y'));
        EXPECT_EQ(c.Char(1, 1), 'S') << row;
        EXPECT_EQ(console::GetCursorRow(c.con), 24) << row;
        EXPECT_EQ(console::GetCursorColumn(c.con), 1) << row;
        // Row 25 is never part of the scroll.
        EXPECT_EQ(c.Char(25, 1), row == 25 ? 'y' : 'B') << row;
    }
    ConsoleOn c(80);
    console::PutTextAt(c.con, 1, 1, "TOP");
    // One character short of the full row: the last cell stays unwritten, so nothing scrolls.
    console::PutTextAt(c.con, 25, 1, std::string(79, ' '));
    EXPECT_EQ(c.Char(1, 1), 'T');
    EXPECT_EQ(console::GetCursorRow(c.con), 25);
}

TEST(ConsoleTones, ATonesWaitsForTheOneSoundingAndZeroTicksSilencesAtOnce) {
    ConsoleOn c;
    console::PlayTone(c.con, 400, 1);
    const auto start = c.host.NowMs();
    console::PlayTone(c.con, 400, 1);
    EXPECT_NEAR(static_cast<double>(c.host.NowMs() - start), 55, 1);  // one tick of 1/18.2 s
    console::PlayTone(c.con, 2000, 0);
    const auto after = c.host.NowMs();
    console::Beep(c.con);
    EXPECT_EQ(c.host.NowMs(), after);  // nothing was sounding any more
    EXPECT_EQ(c.host.Tones(), "400 1\n400 1\n2000 0\n800 4\n");
}

TEST(ConsoleRecords, RecordOneOfANewFileReadsAsZeros) {
    char tmpl[] = "/tmp/qr-con-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    ConsoleOn c;
    ASSERT_EQ(console::OpenRecordFile(c.con, dir + "/NEW.DAT", 395),
              console::kDosBadFileName);  // a path is not a file id
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    ASSERT_EQ(console::OpenRecordFile(c.con, "NEW.DAT", 395), 0);
    // Starts at -1, so the 0 expected below must come from the call.
    std::int64_t len = -1;
    EXPECT_EQ(console::FileLength(c.con, len), 0);
    EXPECT_EQ(len, 0);
    // The buffer is filled with 7 first, so the 395 zeros counted afterwards can only come from
    // the read.
    std::fill(console::RecordBuffer(c.con).begin(), console::RecordBuffer(c.con).end(), 7);
    EXPECT_EQ(console::ReadRecord(c.con, 1), 0);
    EXPECT_EQ(std::count(console::RecordBuffer(c.con).begin(), console::RecordBuffer(c.con).end(), 0), 395);
    console::RecordBuffer(c.con)[0] = 42;
    // Writing record 2 while record 1 was never written extends the file over both: 2 * 395 = 790
    // bytes.
    EXPECT_EQ(console::WriteRecord(c.con, 2), 0);
    EXPECT_EQ(console::FileLength(c.con, len), 0);
    EXPECT_EQ(len, 790);
    console::CloseRecordFile(c.con);
    // The lower-case name finds NEW.DAT, so file names match whatever their case. The file has to
    // go before rmdir, which removes only an empty directory.
    EXPECT_EQ(console::DeleteFile("new.dat"), 0);
    ASSERT_EQ(chdir(cwd), 0);
    rmdir(dir.c_str());
}

}  // namespace
