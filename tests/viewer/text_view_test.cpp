// The text view: opening a topic and moving by lines, pages and headings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/viewer/viewer_fixture.h"
#include "viewer/document_files.h"
#include "viewer/text_view.h"

using namespace viewer;
using viewer_test::LookupBytes;
using viewer_test::Rig;
using viewer_test::TempDir;
using viewer_test::TextRows;
using viewer_test::VolumeBuilder;

namespace {

// A document of one volume built from topics; entry k is topic k.
struct TextRig : Rig {
    TempDir dir;
    explicit TextRig(const VolumeBuilder& vol, std::string_view script = "", int columns = 80)
        : Rig(script, columns) {
        std::string lut;
        for (auto off : vol.offsets) lut += LookupBytes('A', off);
        dir.Write("DOC.CON", "x\x1a");
        dir.Write("DOC.LUT", lut);
        dir.Write("DOC.DCA", vol.File());
        viewer_test::Load(*this, dir);
    }
    std::string Top() const { return TextRows(*this)[0]; }
    std::string Message() const { return RowText(24, 21, 39); }
};

// Lines of differing lengths, so that window boundaries fall anywhere in a line.
std::vector<std::string> NumberedLines(int n, int from = 1) {
    std::vector<std::string> lines;
    for (int i = from; i < from + n; ++i) lines.push_back("line " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 23), '.'));
    return lines;
}

VolumeBuilder OneTopic(int lines) {
    VolumeBuilder vol;
    vol.Topic("Only", NumberedLines(lines));
    return vol;
}

TEST(TextView, OpensAtTheHeadingWithTheHeadingInTheTopicColour) {
    VolumeBuilder vol;
    vol.Topic("First", NumberedLines(8));  // longer than the 48 bytes looked back from an offset
    vol.Topic("Second", NumberedLines(30, 100));
    TextRig rig(vol);
    ASSERT_TRUE(BeginTopic(rig.v, 0));
    EXPECT_EQ(rig.v.window.start, 0);
    EXPECT_EQ(rig.Top(), "First");
    EXPECT_EQ(rig.Attr(1, 21), 0x1f);

    ASSERT_TRUE(BeginTopic(rig.v, 1));
    EXPECT_EQ(rig.Top(), "Second");
    EXPECT_EQ(TextRows(rig)[1], "line 100" + std::string(100 % 23, '.'));
    EXPECT_EQ(rig.RowText(25, 21, 58), "F1-Help    Use \x19,\x18,\x11-,-\x10    Esc-Topics");
}

TEST(TextView, LinesMoveExactlyOneLinePerKeyAcrossWindowLoadsBothWays) {
    const int kLines = 3000;  // about 75 KB: many reloads each way
    TextRig rig(OneTopic(kLines));
    ASSERT_TRUE(BeginTopic(rig.v, 0));
    auto expected = NumberedLines(kLines);
    int loadsSeen = 0;
    std::int64_t lastStart = rig.v.window.start;
    for (int i = 0; i < kLines - 23; ++i) {
        MoveText(rig.v, '2');
        ASSERT_EQ(rig.Top(), expected[std::size_t(i)]) << "down to line " << i + 1;
        loadsSeen += rig.v.window.start != lastStart;
        lastStart = rig.v.window.start;
    }
    EXPECT_GE(loadsSeen, 5);
    loadsSeen = 0;
    for (int i = kLines - 25; i >= 0; --i) {
        MoveText(rig.v, '8');
        ASSERT_EQ(rig.Top(), expected[std::size_t(i)]) << "up to line " << i + 1;
        loadsSeen += rig.v.window.start != lastStart;
        lastStart = rig.v.window.start;
    }
    EXPECT_GE(loadsSeen, 5);
    MoveText(rig.v, '8');
    EXPECT_EQ(rig.Top(), "Only");
    MoveText(rig.v, '8');
    EXPECT_EQ(rig.Top(), "Only") << "the first line stays";
    MoveText(rig.v, '9');
    EXPECT_EQ(rig.Top(), "Only");
    EXPECT_EQ(rig.host->Tones(), "");
}

TEST(TextView, PagesAreExactAcrossWindowLoads) {
    const int kLines = 2000;
    TextRig rig(OneTopic(kLines));
    ASSERT_TRUE(BeginTopic(rig.v, 0));
    auto expected = NumberedLines(kLines);
    std::vector<std::string> tops = {rig.Top()};
    for (int page = 1; page < 80; ++page) {
        MoveText(rig.v, '3');
        // Page p starts 23 p lines after the heading.
        ASSERT_EQ(rig.Top(), expected[std::size_t(23 * page - 1)]) << page;
        tops.push_back(rig.Top());
    }
    for (int page = 78; page >= 0; --page) {
        MoveText(rig.v, '9');
        ASSERT_EQ(rig.Top(), tops[std::size_t(page)]) << page;
    }
}

TEST(TextView, PagingToTheEndShowsTheRestAndOneBeepThenForwardKeysDoNothing) {
    TextRig rig(OneTopic(29));  // 30 lines with the heading
    ASSERT_TRUE(BeginTopic(rig.v, 0));
    EXPECT_EQ(rig.Message(), std::string(19, ' '));
    MoveText(rig.v, '3');
    auto rows = TextRows(rig);
    EXPECT_EQ(rows[0], NumberedLines(29)[22]);
    EXPECT_EQ(rows[6], NumberedLines(29)[28]);
    EXPECT_EQ(rows[7], "");
    EXPECT_EQ(rig.Message(), "End of text reached");
    EXPECT_EQ(rig.host->Tones(), "800 4\n");

    auto screen = rig.host->screen;
    for (char key : {'2', '3', '6', '1', '7', '5'}) MoveText(rig.v, key);
    EXPECT_EQ(rig.host->screen, screen) << "nothing moves or is drawn at the end";

    // Up a line at a time: no beep; the message goes once the page is full again.
    for (int i = 0; i < 15; ++i) MoveText(rig.v, '8');
    EXPECT_EQ(rig.Top(), NumberedLines(29)[7]);
    EXPECT_EQ(rig.Message(), "End of text reached");
    MoveText(rig.v, '8');
    EXPECT_EQ(rig.Message(), std::string(19, ' '));
    EXPECT_EQ(rig.host->Tones(), "800 4\n");
}

TEST(TextView, ALastLineOnRow23MakesTheNextPageEmpty) {
    TextRig rig(OneTopic(22));  // exactly 23 lines
    ASSERT_TRUE(BeginTopic(rig.v, 0));
    EXPECT_EQ(rig.v.endReached, EndState::No);
    MoveText(rig.v, '3');
    for (const auto& row : TextRows(rig)) EXPECT_EQ(row, "");
    EXPECT_EQ(rig.Message(), "End of text reached");
    EXPECT_EQ(rig.host->Tones(), "800 4\n");
}

TEST(TextView, HeadingKeysGoToTheNextAndPreviousHeadings) {
    VolumeBuilder vol;
    vol.Topic("Alpha", NumberedLines(30));
    vol.Topic("Beta", NumberedLines(30));
    vol.Topic("Gamma", NumberedLines(30));
    TextRig rig(vol);
    ASSERT_TRUE(BeginTopic(rig.v, 1));
    MoveText(rig.v, '6');
    EXPECT_EQ(rig.Top(), "Gamma");
    MoveText(rig.v, '4');
    EXPECT_EQ(rig.Top(), "Beta") << "from a heading line: the heading before";
    MoveText(rig.v, '2');
    MoveText(rig.v, '2');
    MoveText(rig.v, '4');
    EXPECT_EQ(rig.Top(), "Beta") << "from inside a topic: its own heading";
    MoveText(rig.v, '4');
    EXPECT_EQ(rig.Top(), "Alpha");
    MoveText(rig.v, '4');
    EXPECT_EQ(rig.Top(), "Alpha") << "no heading before: the start of the volume";

    // "6" past the last heading of a text ending with CR LF: an empty page and the message.
    ASSERT_TRUE(BeginTopic(rig.v, 2));
    MoveText(rig.v, '6');
    for (const auto& row : TextRows(rig)) EXPECT_EQ(row, "");
    EXPECT_EQ(rig.Message(), "End of text reached");
}

TEST(TextView, AnOffsetPastTheVolumeEndShowsTheEndOfText) {
    VolumeBuilder vol = OneTopic(5);
    vol.offsets = {0x7FFFFF};
    TextRig rig(vol);
    ASSERT_TRUE(BeginTopic(rig.v, 0));
    for (const auto& row : TextRows(rig)) EXPECT_EQ(row, "");
    EXPECT_EQ(rig.Message(), "End of text reached");
    MoveText(rig.v, '8');
    EXPECT_EQ(rig.Top(), NumberedLines(5)[4]) << "and the text can be read back from there";
}

TEST(TextView, AVolumeWithoutHeadingShowsItsEnd) {
    VolumeBuilder vol;
    vol.text = viewer_test::Lines(NumberedLines(40));
    vol.offsets = {0};
    TextRig rig(vol);
    ASSERT_TRUE(BeginTopic(rig.v, 0));
    EXPECT_EQ(rig.Top(), "");
    EXPECT_EQ(rig.Message(), "End of text reached");
}

TEST(TextView, LongLinesWithoutLineEndsStayWithinTheWindow) {
    // 30 KB without a single CR LF: pages far longer than the refill margin.
    VolumeBuilder vol;
    vol.text = "H~" + std::string(30000, 'a');
    vol.offsets = {0};
    TextRig rig(vol);
    ASSERT_TRUE(BeginTopic(rig.v, 0));
    EXPECT_EQ(rig.Top(), "H" + std::string(39, 'a'));
    EXPECT_EQ(rig.Message(), std::string(19, ' ')) << "the window's end is not the text's end";
    for (int i = 0; i < 10; ++i) {
        MoveText(rig.v, '3');
        MoveText(rig.v, '2');
        MoveText(rig.v, '6');
    }
    EXPECT_EQ(rig.Message(), "End of text reached");
    for (int i = 0; i < 10; ++i) MoveText(rig.v, '9');
    EXPECT_EQ(rig.Top(), "H" + std::string(39, 'a'));
}

// A move to a heading may cross a whole volume: Esc stops it, the page stays as it
// was (its window loaded again), and the key is taken. Without Esc the same moves
// go all the way. A script's wait starts at the first look at the keys.
TEST(TextView, EscStopsAHeadingMoveAcrossALargeVolume) {
    VolumeBuilder vol;
    vol.Topic("First", NumberedLines(20));
    vol.Topic("Big", NumberedLines(40000));  // over 1 MB: about a hundred windows
    for (const bool esc : {false, true}) {
        SCOPED_TRACE(esc ? "Esc pressed" : "no key");
        TextRig rig(vol, esc ? "key Esc\nwait 100\n" : "wait 100\n");
        ASSERT_TRUE(BeginTopic(rig.v, 1));
        const auto start = TextRows(rig);
        const std::int64_t window = rig.v.window.start;
        MoveText(rig.v, '6');
        if (esc) {
            EXPECT_EQ(TextRows(rig), start);
            EXPECT_EQ(rig.v.window.start, window);
            EXPECT_EQ(rig.host->KeysRead(), 1);
            MoveText(rig.v, '2');  // the view goes on from where it was
            EXPECT_EQ(rig.Top(), start[1]);
            continue;
        }
        EXPECT_EQ(rig.Message(), "End of text reached") << "Right went to the end";
        MoveText(rig.v, '4');
        EXPECT_EQ(rig.Top(), "Big") << "Left went back to the heading";
    }
    // Left from the end of the volume, stopped.
    TextRig rig(vol, "wait 10\nkey Esc\nwait 100\n");
    ASSERT_TRUE(BeginTopic(rig.v, 1));
    ASSERT_EQ(rig.host->PollKey(), "");  // the wait begins
    MoveText(rig.v, '6');
    ASSERT_EQ(rig.Message(), "End of text reached");
    const auto end = TextRows(rig);
    rig.host->Pause(11000);
    MoveText(rig.v, '4');
    EXPECT_EQ(TextRows(rig), end);
    EXPECT_EQ(rig.host->KeysRead(), 1);
}

}  // namespace
