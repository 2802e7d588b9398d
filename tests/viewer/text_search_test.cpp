// Finding text in the text view: the field, hits across window loads, block edges and
// volumes, "n" for the next hit, and misses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc_colours.h"
#include "tests/viewer/viewer_fixture.h"
#include "viewer/text_search.h"
#include "viewer/viewer_program.h"

using namespace viewer;
using viewer_test::Dump;
using viewer_test::Lines;
using viewer_test::LookupBytes;
using viewer_test::ParseDumps;
using viewer_test::Rig;
using viewer_test::RunPagelamp;
using viewer_test::RunResult;
using viewer_test::TempDir;
using viewer_test::VolumeBuilder;

namespace {

std::vector<std::string> NumberedLines(int n) {
    std::vector<std::string> lines;
    for (int i = 1; i <= n; ++i) lines.push_back("line " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 23), '.'));
    return lines;
}

// Row `row` of a dump from column 21 on, blanks at the right dropped.
std::string Band(const Dump& d, int row) {
    std::string s = d.rows[std::size_t(row - 1)].substr(20);
    return s.erase(s.find_last_not_of(' ') + 1);
}

const std::string kLegend = "F1-Help    Use ↓,↑,◄-,-►    Esc-Topics";

struct FindCase {
    const char* what;
    std::string volume;  // the text, without its end-of-file mark
    std::string needle;
    std::int64_t from;
    std::int64_t offset;     // -1: not found
    std::int64_t lineStart;
};

TEST(FindText, FindsTextAnywhereInTheVolumeIgnoringLetterCaseButNeverTheEndMark) {
    // 10240 bytes are one block: a text may lie across two.
    const std::string filler = std::string(10235, 'x') + "\r\n";  // ends at 10237
    const std::vector<FindCase> cases = {
        {"at the start", "Needle here\r\n", "nEEDLE", 0, 0, 0},
        {"on a later line", "one\r\ntwo NEEDLE\r\n", "needle", 0, 9, 5},
        {"from the middle of a line", "needle needle\r\n", "needle", 1, 7, 0},
        {"across the block edge", filler + "abneedle\r\n", "needle", 0, 10239, 10237},
        {"right after the block edge", filler + "abcneedle\r\n", "needle", 0, 10240, 10237},
        {"line start in the block before", filler + "abc\r\n" + std::string(20000, 'y') + "needle", "needle", 0,
         30242, 10242},
        {"ending on the last text byte", "abc\r\nneedle", "needle", 0, 5, 5},
        {"the end mark is no text", "abc\r\nneedl", "needle", 0, -1, 0},
        {"behind the start", "needle\r\n", "needle", 1, -1, 0},
        {"longer than the volume", "ab", "abc", 0, -1, 0},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.Write("DOC.CON", "x\x1a");
        dir.Write("DOC.LUT", LookupBytes('A', 0));
        // The end mark is "e": a match may not use it.
        dir.Write("DOC.DCA", c.volume + "e");
        Rig rig;
        viewer_test::Load(rig, dir);
        SearchOutcome o = FindText(rig.v, c.from, 0, c.needle);
        if (c.offset < 0) {
            EXPECT_EQ(o.end, SearchEnd::Missed);
            continue;
        }
        ASSERT_EQ(o.end, SearchEnd::Found);
        EXPECT_EQ(o.hit.letter, 'A');
        EXPECT_EQ(o.hit.offset, c.offset);
        EXPECT_EQ(o.hit.lineStart, c.lineStart);
    }
}

// One volume of 3000 numbered lines (about 75 KB: many windows).
struct LongDoc {
    TempDir dir;
    std::string path = (dir.path() / "DOC").string();
    LongDoc() {
        VolumeBuilder a;
        a.Topic("Only", NumberedLines(3000));
        dir.Write("DOC.CON", Lines({"Only ..... 1"}) + "\x1a");
        dir.Write("DOC.LUT", LookupBytes('A', 0));
        dir.Write("DOC.DCA", a.File());
    }
};

TEST(Search, FindsFromThePageOnAcrossWindowLoadsAndNFindsTheNextHit) {
    LongDoc doc;
    RunResult r = RunPagelamp({doc.path}, "key Enter\ntype /\ntype LINE 12\ndump\nkey Enter\ndump\n"
                                          "type n\ndump\ntype n\ndump\n"
                                          "key code:6\ntype Line 2999.\nkey Enter\ndump\ntype 8\ndump\n");
    std::vector<Dump> d = ParseDumps(r.dumps);
    ASSERT_EQ(d.size(), 6u);
    EXPECT_EQ(d[0].rows[24], std::string(20, ' ') + "Find: LINE 12" + std::string(47, ' '));
    // Line 12 is on the topic's first page: the page starts at the heading.
    EXPECT_EQ(Band(d[1], 1), "Only");
    EXPECT_EQ(Band(d[1], 13), "line 12............");
    EXPECT_EQ(Band(d[1], 14), "line 13.............");
    EXPECT_EQ(Band(d[1], 25), kLegend);
    // Further on, the hit's line comes under the heading kept on row 1.
    EXPECT_EQ(Band(d[2], 1), "Only");
    EXPECT_EQ(Band(d[2], 2), "line 120" + std::string(120 % 23, '.'));
    EXPECT_EQ(Band(d[3], 2), "line 121" + std::string(121 % 23, '.'));
    EXPECT_EQ(Band(d[4], 2), "line 2999" + std::string(2999 % 23, '.'));
    EXPECT_EQ(Band(d[5], 1), "line 2998" + std::string(2998 % 23, '.')) << "the view reads on from there";
    EXPECT_EQ(r.tones, "800 4\n") << "the page of line 2999 shows the end of the text";
}

TEST(Search, TheFieldEditsAndEscCancels) {
    LongDoc doc;
    RunResult r = RunPagelamp({doc.path}, "key Enter\ntype /\ntype line 7x\nkey Backspace\ndump\nkey Esc\ndump\n"
                                          "type /\nkey Enter\ndump\n"
                                          "type /\ntype line 7\nkey Enter\ndump\ntype /\nkey Enter\ndump\n");
    std::vector<Dump> d = ParseDumps(r.dumps);
    ASSERT_EQ(d.size(), 5u);
    EXPECT_EQ(Band(d[0], 25), "Find: line 7");
    EXPECT_NE(r.dumps.find("cursor 25 33 on"), std::string::npos) << "the cursor stands after the text";
    EXPECT_EQ(Band(d[1], 1), "Only") << "Esc: nothing moved";
    EXPECT_EQ(Band(d[1], 25), kLegend);
    EXPECT_EQ(Band(d[2], 1), "Only") << "an empty field with nothing asked before does nothing";
    EXPECT_EQ(Band(d[3], 8), "line 7.......");
    EXPECT_EQ(Band(d[4], 2), "line 70" + std::string(70 % 23, '.')) << "an empty field asks again";
}

// DOC over three volumes: One and Two on A, Three on B, Four on C.
struct ThreeVolumes {
    TempDir dir;
    std::string path = (dir.path() / "DOC").string();
    ThreeVolumes() {
        VolumeBuilder a, b, c;
        std::vector<std::string> one = {"first text"};
        for (int i = 0; i < 30; ++i) one.push_back("and more");
        a.Topic("One", one);
        a.Topic("Two", {"more text"});
        b.Topic("Three", {"third text"});
        c.Topic("Four", {"some lines", "then the treasure", "and the end"});
        dir.Write("DOC.CON", Lines({"One ..... 1", "Two ..... 2", "Three ... 3", "Four .... 4"}) + "\x1a");
        dir.Write("DOC.LUT", LookupBytes('A', a.offsets[0]) + LookupBytes('A', a.offsets[1]) +
                                 LookupBytes('B', b.offsets[0]) + LookupBytes('C', c.offsets[0]));
        dir.Write("DOC.DCA", a.File());
        dir.Write("DOC.DCB", b.File());
        dir.Write("DOC.DCC", c.File());
    }
};

bool Shows(const Dump& d, const std::string& text) {
    for (const auto& row : d.rows)
        if (row.find(text) != std::string::npos) return true;
    return false;
}

TEST(Search, GoesOnThroughTheFollowingVolumesAskingForEachDiskette) {
    ThreeVolumes doc;
    RunResult r = RunPagelamp({doc.path}, "key Enter\ntype /\ntype Treasure\nkey Enter\ndump\nkey Enter\ndump\n"
                                          "key Enter\ndump\ntype 4\ndump\ntype n\ndump\n");
    std::vector<Dump> d = ParseDumps(r.dumps);
    ASSERT_EQ(d.size(), 5u);
    EXPECT_TRUE(Shows(d[0], "Insert Diskette B"));
    EXPECT_TRUE(Shows(d[1], "Insert Diskette C"));
    EXPECT_EQ(Band(d[2], 1), "Four");
    EXPECT_EQ(Band(d[2], 3), "then the treasure");
    EXPECT_EQ(Band(d[2], 4), "and the end");
    EXPECT_EQ(Band(d[3], 1), "Four") << "the view reads volume C";
    // "n" goes on after the hit, not from the first row above it: volume C, the last,
    // holds no other treasure.
    EXPECT_EQ(Band(d[4], 25), "Not found: Treasure");
    EXPECT_EQ(Band(d[4], 3), "then the treasure");
}

TEST(Search, AMissSaysSoWithABeepAndLeavesThePageWhereItWas) {
    ThreeVolumes doc;
    // Within volume C, the last one: no diskette is asked for.
    RunResult r = RunPagelamp({doc.path}, "key Down\nkey Down\nkey Down\nkey Enter\nkey Enter\ndump\ntype /\ntype zebra\n"
                                          "key Enter\ndump\ntype 5\ndump\n");
    std::vector<Dump> d = ParseDumps(r.dumps);
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(Band(d[1], 25), "Not found: zebra");
    for (int row = 1; row <= 24; ++row) EXPECT_EQ(d[1].rows[std::size_t(row - 1)], d[0].rows[std::size_t(row - 1)]);
    EXPECT_EQ(d[1].attrs, d[0].attrs);
    EXPECT_EQ(r.tones, "800 4\n800 4\n") << "the end of the text, then the miss";
    EXPECT_EQ(d[2].rows, d[0].rows) << "the next key puts the legend back";
}

TEST(Search, AMissAcrossVolumesAsksForTheViewsOwnDisketteBack) {
    ThreeVolumes doc;
    const std::string toSearch = "key Enter\ndump\ntype /\ntype zebra\nkey Enter\nkey Enter\nkey Enter\ndump\n";
    RunResult r = RunPagelamp({doc.path}, toSearch + "key Enter\ndump\ntype 2\ndump\n");
    std::vector<Dump> d = ParseDumps(r.dumps);
    ASSERT_EQ(d.size(), 4u);
    EXPECT_TRUE(Shows(d[1], "Insert Diskette A"));
    EXPECT_EQ(Band(d[2], 25), "Not found: zebra");
    for (int row = 1; row <= 23; ++row) EXPECT_EQ(d[2].rows[std::size_t(row - 1)], d[0].rows[std::size_t(row - 1)]);
    EXPECT_EQ(Band(d[3], 1), "first text") << "volume A is read again";

    // Esc when asked for volume A back: the view cannot go on, the topic list comes back.
    RunResult lost = RunPagelamp({doc.path}, toSearch + "key Esc\ndump\n");
    std::vector<Dump> l = ParseDumps(lost.dumps);
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[2].rows[0].substr(20, 5), ">One ");
}

TEST(Search, EscAtADiskPromptStopsTheSearchQuietly) {
    ThreeVolumes doc;
    RunResult r = RunPagelamp({doc.path}, "key Enter\ndump\ntype /\ntype treasure\nkey Enter\nkey Esc\ndump\n");
    std::vector<Dump> d = ParseDumps(r.dumps);
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[1].rows, d[0].rows);
    EXPECT_EQ(r.tones, "") << "no miss";
}

TEST(Search, EscWhileALongVolumeIsReadStopsTheSearchQuietlyAndOtherKeysAreDropped) {
    // About 4 MB without the text: the search looks at the keyboard long before its end.
    TempDir dir;
    std::vector<std::string> body(60000, std::string(64, 'q'));
    body.emplace_back("the zebra at the end");
    VolumeBuilder a;
    a.Topic("Only", body);
    dir.Write("DOC.CON", Lines({"Only ..... 1"}) + "\x1a");
    dir.Write("DOC.LUT", LookupBytes('A', 0));
    dir.Write("DOC.DCA", a.File());
    const std::string path = (dir.path() / "DOC").string();
    RunResult r = RunPagelamp({path}, "key Enter\ndump\ntype /\ntype zebra\nkey Enter\ntype 3\nkey Esc\ndump\n");
    std::vector<Dump> d = ParseDumps(r.dumps);
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[1].rows, d[0].rows) << "the page as it was: no hit, no miss, and the 3 was not a PgDn";
    EXPECT_EQ(r.tones, "") << "no miss";

    // Ctrl+C during the search breaks as in the text view: the program ends.
    RunResult broken = RunPagelamp({path}, "key Enter\ntype /\ntype zebra\nkey Enter\nkey code:3\n");
    EXPECT_EQ(broken.status, kBreakStatus);
    EXPECT_EQ(broken.tones, "") << "broken off before the miss";
}

}  // namespace

namespace {

// The attribute of a dumped cell.
std::uint8_t AttrAt(const Dump& d, int row, int col) {
    return std::uint8_t(std::stoi(d.attrs[std::size_t(row - 1)].substr(std::size_t(2 * (col - 1)), 2), nullptr, 16));
}

// A title before any heading, a short topic, and a long one whose heading holds a word
// to find; lines "beta 1" to "beta 80" with "the needle here" after "beta 40".
struct HeadingsDoc {
    TempDir dir;
    std::string path = (dir.path() / "DOC").string();
    HeadingsDoc() {
        VolumeBuilder a;
        a.text = Lines({"A Title", ""});
        std::vector<std::string> alpha, beta;
        for (int i = 1; i <= 30; ++i) alpha.push_back("alpha " + std::to_string(i));
        for (int i = 1; i <= 80; ++i) {
            beta.push_back("beta " + std::to_string(i));
            if (i == 40) beta.emplace_back("the needle here");
        }
        a.Topic("Alpha", alpha);
        a.Topic("Beta with keyword", beta);
        dir.Write("DOC.CON", Lines({"Alpha ..... 1", "Beta ...... 2"}) + "\x1a");
        dir.Write("DOC.LUT", LookupBytes('A', a.offsets[0]) + LookupBytes('A', a.offsets[1]));
        dir.Write("DOC.DCA", a.File());
    }
};

// From the start of the volume (PgUp from the first topic), a search for `needle`.
std::string SearchFromTheStart(const std::string& needle) { return "key Enter\ntype 9\ntype /\ntype " + needle + "\nkey Enter\ndump\n"; }

TEST(SearchShows, TheFoundTextHighlightedWithItsTopicsHeadingInView) {
    const struct Case {
        const char* what;
        int columns;
        std::string needle;
        std::vector<std::string> rows;  // rows 1, 2, ... of the text band
        int hitRow, hitCol;             // where the found text begins on the screen
        bool headingKept;               // row 1 holds the heading above the page
    } cases[] = {
        {"before any heading: the page starts at the hit", 80, "title", {"A Title", ""}, 1, 23, false},
        {"on the topic's first page: the page starts at its heading", 80, "ALPHA 5",
         {"Alpha", "alpha 1", "alpha 2", "alpha 3", "alpha 4", "alpha 5"}, 6, 21, false},
        {"in the heading itself", 80, "keyword", {"Beta with keyword", "beta 1"}, 1, 31, false},
        {"far down a topic: its heading kept on row 1", 80, "needle", {"Beta with keyword", "the needle here", "beta 41"},
         2, 25, true},
        {"far down a topic, 40 columns", 40, "needle", {"Beta with keyword", "the needle here", "beta 41"}, 2, 6,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeadingsDoc doc;
        const RunResult r = RunPagelamp({doc.path}, SearchFromTheStart(c.needle), c.columns);
        const std::vector<Dump> d = ParseDumps(r.dumps);
        ASSERT_EQ(d.size(), 1u);
        const int first = c.columns == 80 ? 21 : 2;
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            std::string band = d[0].rows[i].substr(std::size_t(first - 1));
            EXPECT_EQ(band.erase(band.find_last_not_of(' ') + 1), c.rows[i]) << "row " << i + 1;
        }
        const Colours colours;  // as the viewer starts
        for (int col = c.hitCol; col < c.hitCol + int(c.needle.size()); ++col)
            EXPECT_EQ(AttrAt(d[0], c.hitRow, col), FoundAttribute(colours)) << "column " << col;
        EXPECT_NE(AttrAt(d[0], c.hitRow, c.hitCol - 1), FoundAttribute(colours));
        EXPECT_NE(AttrAt(d[0], c.hitRow, c.hitCol + int(c.needle.size())), FoundAttribute(colours));
        // A heading's text is in the topic colour, whichever row holds it.
        if (c.rows[0].starts_with("Beta")) {
            EXPECT_EQ(AttrAt(d[0], 1, first), TopicAttribute(colours));
        }
        if (c.headingKept) {
            EXPECT_EQ(AttrAt(d[0], 1, first + int(c.rows[0].size())), TextAttribute(colours));
        }
    }
}

TEST(SearchShows, AKeptHeadingStaysThroughHelpAndGoesWithTheFirstMove) {
    HeadingsDoc doc;
    const RunResult r = RunPagelamp({doc.path}, SearchFromTheStart("needle") + "key F1\nkey Esc\ndump\ntype 3\ndump\n"
                                                                               "type 9\ndump\ntype n\ndump\ntype n\ndump\n");
    const std::vector<Dump> d = ParseDumps(r.dumps);
    ASSERT_EQ(d.size(), 6u);
    EXPECT_EQ(d[1].rows, d[0].rows) << "help and back: the same page";
    EXPECT_EQ(d[1].attrs, d[0].attrs);
    // The page held the heading and 22 lines, to "beta 61": the next page goes on from there.
    EXPECT_EQ(Band(d[0], 23), "beta 61");
    EXPECT_EQ(Band(d[2], 1), "beta 62");
    // A page back: the hit's line is an ordinary row, its text still highlighted.
    EXPECT_EQ(Band(d[3], 1), "beta 40");
    EXPECT_EQ(Band(d[3], 2), "the needle here");
    EXPECT_EQ(AttrAt(d[3], 1, 21), TextAttribute(Colours{}));
    EXPECT_EQ(AttrAt(d[3], 2, 25), FoundAttribute(Colours{}));
    // "n" from there finds it again, with the heading kept; "n" once more finds no other.
    EXPECT_EQ(d[4].rows, d[0].rows);
    EXPECT_EQ(d[4].attrs, d[0].attrs);
    EXPECT_EQ(Band(d[5], 25), "Not found: needle");
    for (int row = 1; row <= 23; ++row) EXPECT_EQ(d[5].rows[std::size_t(row - 1)], d[0].rows[std::size_t(row - 1)]);
}

TEST(SearchShows, TheFoundAttributeReadsAsAHighlightInEveryColourAndInMonochrome) {
    EXPECT_EQ(FoundAttribute(Colours{}), 0x70);
    for (int text = 0; text < 16; ++text)
        for (int topic = 0; topic < 16; ++topic)
            for (int background = 0; background < 8; ++background) {
                const Colours c{text, topic, background};
                const int back = FoundAttribute(c) >> 4, fore = FoundAttribute(c) & 15;
                EXPECT_NE(back, background) << text << " " << topic << " " << background;
                EXPECT_NE(back, fore) << text << " " << topic << " " << background;
            }
    // The colour keys are off in monochrome: the colours stay as they start, and the
    // found text shows as reverse video.
    HeadingsDoc doc;
    const RunResult r = RunPagelamp({doc.path}, SearchFromTheStart("needle"), 80, true);
    const std::vector<Dump> d = ParseDumps(r.dumps);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_NE(platform::MonoLook(AttrAt(d[0], 2, 25)) & platform::kReverse, 0u);
    EXPECT_EQ(platform::MonoLook(AttrAt(d[0], 2, 24)) & platform::kReverse, 0u);
}

}  // namespace
