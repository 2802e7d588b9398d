// Leaving help where the text ends, and the colour keys of the topic list. The
// help pages themselves are layout cases (tests/layout/pagelamp-help-*).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/viewer/viewer_fixture.h"
#include "viewer/colour_keys.h"
#include "viewer/help_pages.h"

using viewer_test::Dump;
using viewer_test::Lines;
using viewer_test::LookupBytes;
using viewer_test::ParseDumps;
using viewer_test::RunPagelamp;
using viewer_test::RunResult;
using viewer_test::TempDir;
using viewer_test::VolumeBuilder;

namespace {

// Appends in a plain loop, so a count of zero or less gives an empty string.
std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// A short document: its one topic ends on the first page of the text view.
struct Doc {
    // Must stay declared before path: members are initialised in declaration order, and path is
    // built from this directory.
    TempDir dir;
    std::string path = (dir.path() / "DOC").string();
    Doc() {
        VolumeBuilder a;
        a.Topic("One", {"first text"});
        a.Topic("Two", {"second text"});
        // The two entries follow a heading and an empty line, so the list shows them on rows 3 and
        // 4; the colour tests below read row 3 as the selected entry.
        dir.Write("DOC.CON", Lines({"Contents", "", "One ..... 1", "Two ..... 2"}) + "\x1a");
        // One lookup record per contents entry, in the same order. The offsets are filled in as
        // topics are added, so this has to come after both Topic calls.
        dir.Write("DOC.LUT", LookupBytes('A', a.offsets[0]) + LookupBytes('A', a.offsets[1]));
        dir.Write("DOC.DCA", a.File());
    }
};

// The first tone belongs to opening the text, the second to coming back from help onto the same
// page. The later Esc keys, to the list and out of the program, must add none.
TEST(Help, LeavingHelpOnAPageThatShowsTheEndSaysSoAndBeepsAgain) {
    Doc doc;
    RunResult r = RunPagelamp({doc.path}, "key Enter\nkey F1\nkey Esc\ndump\nkey Esc\nkey Esc\n");
    std::vector<Dump> dumps = ParseDumps(r.dumps);
    ASSERT_EQ(dumps.size(), 1u);
    // Rows and columns count from 0 here, so this is screen row 24, columns 21 to 39.
    EXPECT_EQ(dumps[0].rows[23].substr(20, 19), "End of text reached");
    EXPECT_EQ(r.tones, "800 4\n800 4\n");
}

// On a screen of 24 rows a help page is one line shorter: the line left out is
// blank on every page, so the page shows everything it says.
TEST(Help, PagesOfTwentyTwoLinesLeaveOutOnlyABlankLine) {
    using viewer::HelpPage;
    // At 40 bytes a line, a full page is 23 * 40 = 920 bytes and the shorter one 880, so a line
    // can be cut out by its offset alone.
    constexpr std::size_t kLine = 38 + 2;  // boxed text and CR LF
    for (HelpPage page : {HelpPage::SelectingTopics, HelpPage::PrintingTopics, HelpPage::ChangingColors,
                          HelpPage::DisplayingTopics, HelpPage::LocatingTopics}) {
        const std::string full = viewer::HelpPageText(page, 23), shorter = viewer::HelpPageText(page, 22);
        ASSERT_EQ(full.size(), 23 * kLine);
        ASSERT_EQ(shorter.size(), 22 * kLine);
        const std::string left = full.substr(21 * kLine, kLine);  // page line 22
        EXPECT_EQ(left, "\xBA" + std::string(36, ' ') + "\xBA\r\n") << int(page);
        EXPECT_EQ(full.substr(0, 21 * kLine) + full.substr(22 * kLine), shorter) << int(page);
    }
}

// The background nibble of a page cell, and the foreground of another.
int Background(const Dump& d, int row, int col) {
    // Each cell is two hex digits, background first, and row and col count from 1. Column 22
    // starts at digit 42; for a cell "1f" this gives 1.
    return std::stoi(d.attrs[std::size_t(row - 1)].substr(std::size_t(2 * (col - 1)), 1), nullptr, 16);
}
// Takes the second digit of the cell, so "1f" gives 15.
int Foreground(const Dump& d, int row, int col) {
    return std::stoi(d.attrs[std::size_t(row - 1)].substr(std::size_t(2 * (col - 1) + 1), 1), nullptr, 16);
}

// The background starts at 1. After 6 comes 0 because 7 is the text colour and is passed over,
// which is why eight presses end on 2 again.
TEST(Colours, EightF9PressesGiveBackgroundsTwoToSixZeroOneTwo) {
    Doc doc;
    RunResult r = RunPagelamp({doc.path}, Repeat("key F9\ndump\n", 8) + "key Esc\n");
    std::vector<Dump> dumps = ParseDumps(r.dumps);
    ASSERT_EQ(dumps.size(), 8u);
    const std::vector<int> backgrounds = {2, 3, 4, 5, 6, 0, 1, 2};
    for (std::size_t i = 0; i < dumps.size(); ++i) {
        SCOPED_TRACE("press " + std::to_string(i + 1));
        // The whole page area changes at once; rows 22 and 23 and the bottom rows do not.
        for (int row : {1, 3, 21}) {
            // Columns 1 and 80 are both read to show that the margins change together with the
            // text band.
            EXPECT_EQ(Background(dumps[i], row, 1), backgrounds[i]);
            EXPECT_EQ(Background(dumps[i], row, 80), backgrounds[i]);
        }
        EXPECT_EQ(dumps[i].attrs[21], Repeat("07", 80));
        EXPECT_EQ(dumps[i].attrs[24], Repeat("0f", 80));
        // List text begins in column 22, one past the pointer column; row 1 holds "Contents" and
        // row 3 the selected "One".
        EXPECT_EQ(Foreground(dumps[i], 1, 22), 7) << "the text colour stays";
        EXPECT_EQ(Foreground(dumps[i], 3, 22), 15) << "the selected topic's colour stays";
    }
    // The colour keys must leave the selection alone: the pointer is still on the first entry
    // after eight presses.
    EXPECT_EQ(dumps[7].rows[2].substr(20, 5), ">One ");
}

// Nine F5 presses take the text colour from 7 up to 15 and round to 0, hence "10" in the first
// dump. Unlike F9, F5 and F7 do stop on the colour that hides the text: "11" is 1 on 1.
TEST(Colours, TextAndTopicColoursStepPastTheBackgroundAndWrap) {
    Doc doc;
    // Text 7 -> 15 -> 0 -> 1 (the background: hidden) -> 2; topic 15 -> 0 -> 1 -> 2.
    RunResult r = RunPagelamp({doc.path}, Repeat("key F5\n", 9) + "dump\nkey F5\ndump\nkey F5\ndump\n" +
                                              "key F7\ndump\nkey F7\ndump\nkey F7\ndump\nkey Esc\n");
    std::vector<Dump> dumps = ParseDumps(r.dumps);
    ASSERT_EQ(dumps.size(), 6u);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"10", "1f"}, {"11", "1f"}, {"12", "1f"}, {"12", "10"}, {"12", "11"}, {"12", "12"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("dump " + std::to_string(i + 1));
        EXPECT_EQ(dumps[i].attrs[0].substr(2 * 21, 2), expected[i].first) << "text: Contents";
        EXPECT_EQ(dumps[i].attrs[2].substr(2 * 21, 2), expected[i].second) << "topic: One";
    }
}

// Calls ChangeColour directly, so that start colours can be set freely. From text 3, topic 5 and
// background 1, the first press gives 2, the second passes over 3 to 4, and the third passes over
// 5 to 6.
TEST(Colours, TheBackgroundNeverTakesTheTextOrTopicColour) {
    struct Case {
        viewer::Colours start;
        // The length of this list also sets how many times the key is pressed.
        std::vector<int> backgrounds;  // after each F9
    };
    const std::vector<Case> cases = {
        {{7, 15, 1}, {2, 3, 4, 5, 6, 0, 1, 2}},
        {{3, 5, 1}, {2, 4, 6, 7, 0, 1, 2}},  // skips both
        {{4, 4, 3}, {5, 6, 7, 0, 1, 2, 3, 5}},
        {{0, 8, 7}, {1, 2}},                  // 0 after 7 is the text colour
        {{12, 13, 6}, {7, 0, 1}},             // bright colours never match a background
    };
    for (const Case& c : cases) {
        // Works on a copy, so the start colours remain for checking that text and topic did not
        // move.
        viewer::Colours colours = c.start;
        std::vector<int> got;
        for (std::size_t i = 0; i < c.backgrounds.size(); ++i) {
            viewer::ChangeColour(colours, viewer::ColourKey::Background);
            got.push_back(colours.background);
        }
        EXPECT_EQ(got, c.backgrounds) << "text " << c.start.text << ", topic " << c.start.topic;
        EXPECT_EQ(colours.text, c.start.text);
        EXPECT_EQ(colours.topic, c.start.topic);
    }
}

TEST(Colours, OnAMonochromeDisplayTheColourKeysDoNothing) {
    Doc doc;
    // The last two arguments choose 80 columns and the monochrome display.
    RunResult r = RunPagelamp({doc.path}, "dump\nkey F5\nkey F7\nkey F9\ndump\nkey Esc\n", 80, true);
    std::vector<Dump> dumps = ParseDumps(r.dumps);
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(dumps[1].attrs, dumps[0].attrs);
    EXPECT_EQ(dumps[1].rows, dumps[0].rows);
}

TEST(Colours, StayForTheRunThroughTheTextViewAndHelp) {
    Doc doc;
    // F9 takes the background from 1 to 2 and F5 the text from 7 to 8, while the topic colour
    // stays 15; hence "2f" and "28" below. The three dumps show the text view, help and the list.
    RunResult r = RunPagelamp({doc.path}, "key F9\nkey F5\nkey Enter\ndump\nkey F1\ndump\nkey Esc\nkey Esc\ndump\nkey Esc\n");
    std::vector<Dump> dumps = ParseDumps(r.dumps);
    ASSERT_EQ(dumps.size(), 3u);
    EXPECT_EQ(dumps[0].attrs[0].substr(40, 2), "2f") << "heading: topic colour on the new background";
    EXPECT_EQ(dumps[0].attrs[1].substr(40, 2), "28") << "text";
    EXPECT_EQ(dumps[1].attrs[0], Repeat("28", 80)) << "help page";
    EXPECT_EQ(dumps[2].attrs[0].substr(0, 2), "28") << "back on the list";
}

}  // namespace
