// Help pages in their cycles, compared cell by cell with the pages as printed in
// help_pages.txt, and the colour keys of the topic list.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/viewer/viewer_fixture.h"
#include "viewer/colour_keys.h"

using viewer_test::Dump;
using viewer_test::Lines;
using viewer_test::LookupBytes;
using viewer_test::ParseDumps;
using viewer_test::RunPagelamp;
using viewer_test::RunResult;
using viewer_test::TempDir;
using viewer_test::VolumeBuilder;

namespace {

// The pages by title: 23 rows of 38 glyphs each.
std::map<std::string, std::vector<std::string>> ExpectedPages() {
    std::ifstream in(std::string(QR_SOURCE_DIR) + "/tests/viewer/help_pages.txt");
    std::map<std::string, std::vector<std::string>> pages;
    std::string line, title;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("page ", 0) == 0) title = line.substr(5);
        else pages[title].push_back(line);
    }
    return pages;
}

std::string Blanks(std::size_t n) { return std::string(n, ' '); }
std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// A short document: its one topic ends on the first page of the text view.
struct Doc {
    TempDir dir;
    std::string path = (dir.path() / "DOC").string();
    Doc() {
        VolumeBuilder a;
        a.Topic("One", {"first text"});
        a.Topic("Two", {"second text"});
        dir.Write("DOC.CON", Lines({"Contents", "", "One ..... 1", "Two ..... 2"}) + "\x1a");
        dir.Write("DOC.LUT", LookupBytes('A', a.offsets[0]) + LookupBytes('A', a.offsets[1]));
        dir.Write("DOC.DCA", a.File());
    }
};

const std::string kLegendFromList = "◄─┘ More Help               Esc-Topics";
const std::string kLegendFromText = "◄─┘ More Help                 Esc-Text";

struct CycleCase {
    const char* what;
    int columns;
    bool mono;
    const char* before;  // keys that lead to the screen F1 is pressed on
    std::vector<std::string> pages;
    const std::string& legend;
};

TEST(Help, CyclesShowEachPageWordForWordAndEscReturnsToTheScreenAsItWas) {
    const auto expected = ExpectedPages();
    ASSERT_EQ(expected.size(), 5u);
    const std::vector<CycleCase> cases = {
        {"topic list", 80, false, "",
         {"Selecting Topics", "Printing Topics", "Changing Colors", "Selecting Topics"}, kLegendFromList},
        {"topic list, monochrome", 80, true, "",
         {"Selecting Topics", "Printing Topics", "Selecting Topics"}, kLegendFromList},
        {"topic list, 40 columns", 40, false, "",
         {"Selecting Topics", "Printing Topics", "Changing Colors", "Selecting Topics"}, kLegendFromList},
        {"text view", 80, false, "key Enter\n",
         {"Displaying Topics", "Locating Topics", "Displaying Topics"}, kLegendFromText},
        {"text view, monochrome, 40 columns", 40, true, "key Enter\n",
         {"Displaying Topics", "Locating Topics", "Displaying Topics"}, kLegendFromText},
    };
    for (const CycleCase& c : cases) {
        SCOPED_TRACE(c.what);
        Doc doc;
        // The list's first drawing leaves a stray pointer blank at row 1, column 1 until
        // the screen is coloured again: one round of help first, then compare.
        // Keys other than Enter and Esc leave a help page as it is.
        std::string script = std::string(c.before) + "key F1\nkey Esc\ndump\nkey F1\ndump\ntype x2\nkey F5 F1 Down\n";
        for (std::size_t i = 1; i < c.pages.size(); ++i) script += "key Enter\ndump\n";
        script += "key Esc\ndump\nkey Esc\nkey Esc\n";
        RunResult r = RunPagelamp({doc.path}, script, c.columns, c.mono);
        std::vector<Dump> dumps = ParseDumps(r.dumps);
        ASSERT_EQ(dumps.size(), c.pages.size() + 2);

        const bool wide = c.columns == 80;
        const std::size_t left = wide ? 20 : 1, right = wide ? 22 : 1;
        const int messageCol = wide ? 21 : 2;
        for (std::size_t p = 0; p < c.pages.size(); ++p) {
            const Dump& d = dumps[p + 1];
            const auto& page = expected.at(c.pages[p]);
            ASSERT_EQ(page.size(), 23u);
            for (std::size_t i = 0; i < 23; ++i) {
                EXPECT_EQ(d.rows[i], Blanks(left) + page[i] + Blanks(right)) << c.pages[p] << ", row " << i + 1;
                EXPECT_EQ(d.attrs[i], Repeat("17", c.columns)) << c.pages[p] << ", row " << i + 1;
            }
            EXPECT_EQ(d.rows[23], Blanks(std::size_t(c.columns)));
            EXPECT_EQ(d.rows[24], Blanks(std::size_t(messageCol - 1)) + c.legend +
                                      Blanks(std::size_t(c.columns - messageCol + 1 - 38)));
            EXPECT_EQ(d.attrs[24], Repeat("0f", c.columns));
        }
        const Dump& before = dumps.front();
        const Dump& after = dumps[c.pages.size() + 1];
        EXPECT_EQ(after.rows, before.rows);
        EXPECT_EQ(after.attrs, before.attrs);
        EXPECT_EQ(r.status, 0);
    }
}

TEST(Help, LeavingHelpOnAPageThatShowsTheEndSaysSoAndBeepsAgain) {
    Doc doc;
    RunResult r = RunPagelamp({doc.path}, "key Enter\nkey F1\nkey Esc\ndump\nkey Esc\nkey Esc\n");
    std::vector<Dump> dumps = ParseDumps(r.dumps);
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0].rows[23].substr(20, 19), "End of text reached");
    EXPECT_EQ(r.tones, "800 4\n800 4\n");
}

// The background nibble of a page cell, and the foreground of another.
int Background(const Dump& d, int row, int col) {
    return std::stoi(d.attrs[std::size_t(row - 1)].substr(std::size_t(2 * (col - 1)), 1), nullptr, 16);
}
int Foreground(const Dump& d, int row, int col) {
    return std::stoi(d.attrs[std::size_t(row - 1)].substr(std::size_t(2 * (col - 1) + 1), 1), nullptr, 16);
}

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
            EXPECT_EQ(Background(dumps[i], row, 1), backgrounds[i]);
            EXPECT_EQ(Background(dumps[i], row, 80), backgrounds[i]);
        }
        EXPECT_EQ(dumps[i].attrs[21], Repeat("07", 80));
        EXPECT_EQ(dumps[i].attrs[24], Repeat("0f", 80));
        EXPECT_EQ(Foreground(dumps[i], 1, 22), 7) << "the text colour stays";
        EXPECT_EQ(Foreground(dumps[i], 3, 22), 15) << "the selected topic's colour stays";
    }
    EXPECT_EQ(dumps[7].rows[2].substr(20, 5), ">One ");
}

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

TEST(Colours, TheBackgroundNeverTakesTheTextOrTopicColour) {
    struct Case {
        viewer::Colours start;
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
    RunResult r = RunPagelamp({doc.path}, "dump\nkey F5\nkey F7\nkey F9\ndump\nkey Esc\n", 80, true);
    std::vector<Dump> dumps = ParseDumps(r.dumps);
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(dumps[1].attrs, dumps[0].attrs);
    EXPECT_EQ(dumps[1].rows, dumps[0].rows);
}

TEST(Colours, StayForTheRunThroughTheTextViewAndHelp) {
    Doc doc;
    RunResult r = RunPagelamp({doc.path}, "key F9\nkey F5\nkey Enter\ndump\nkey F1\ndump\nkey Esc\nkey Esc\ndump\nkey Esc\n");
    std::vector<Dump> dumps = ParseDumps(r.dumps);
    ASSERT_EQ(dumps.size(), 3u);
    EXPECT_EQ(dumps[0].attrs[0].substr(40, 2), "2f") << "heading: topic colour on the new background";
    EXPECT_EQ(dumps[0].attrs[1].substr(40, 2), "28") << "text";
    EXPECT_EQ(dumps[1].attrs[0], Repeat("28", 80)) << "help page";
    EXPECT_EQ(dumps[2].attrs[0].substr(0, 2), "28") << "back on the list";
}

}  // namespace
