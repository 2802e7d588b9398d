// The topic list: finding entries, moving the selection and scrolling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/viewer/viewer_fixture.h"
#include "viewer/screen_services.h"
#include "viewer/topic_list.h"

using namespace viewer;
using viewer_test::Lines;
using viewer_test::Rig;

namespace {

// The span borrows the string's storage, so the string has to outlive every use of it. A temporary
// passed inside one call, as in the last checks of the FindTopic test, lives just long enough.
std::span<const std::uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// TopicSpan is half-open: the length is end minus start, so the line end that follows the entry is
// left out.
std::string Slice(const std::string& s, const TopicSpan& t) { return s.substr(t.start, t.end - t.start); }

// A contents text with a heading block, a two-line entry and a heading glued to an entry.
const std::string kContents = Lines({
    "   MANUAL",           // heading, apart from the entries
    "",
    "Alpha ....... 1",     // entry 0
    "Beta, written",       // entry 1 over two lines
    "   on two ...... 2",
    "",
    "Part two",            // a line directly above an entry's line belongs to it
    "   ",                 // and a line of blanks does not end the run
    "  Gamma ...... 3",
    "Delta ....... 4",     // entry 3
});

// Walks the text the way a caller lists all entries: each search starts where the previous entry
// stopped. The spans stay relative to the whole text, not to `from`, which is why Slice can cut
// them out of kContents directly.
TEST(FindTopic, SkipsHeadingsAndTakesTwoLineEntriesWhole) {
    auto text = Bytes(kContents);
    std::vector<std::string> found;
    std::size_t from = 0;
    while (auto t = FindTopic(text, from)) {
        found.push_back(Slice(kContents, *t));
        ASSERT_EQ(kContents[t->end], '\r');
        // The assertion above has shown that `end` rests on the CR, so adding 2 steps over CR LF
        // to the start of the next line.
        from = t->end + 2;
    }
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0], "Alpha ....... 1");
    EXPECT_EQ(found[1], "Beta, written\r\n   on two ...... 2");
    // The empty line before "Part two" ends the earlier run, but the line holding three blanks
    // does not. All three lines therefore come back as one entry, with their inner line ends kept.
    EXPECT_EQ(found[2], "Part two\r\n   \r\n  Gamma ...... 3");
    EXPECT_EQ(found[3], "Delta ....... 4");
    // Without an entry the result is empty, for plain text as well as for no text at all; the loop
    // above relies on this to stop.
    EXPECT_FALSE(FindTopic(Bytes(Lines({"Just a heading", "", "and text"})), 0));
    EXPECT_FALSE(FindTopic(Bytes(""), 0));
}

// A rig that puts the contents text straight into the document, so no files are needed. The text
// must be in place before StartTopicList, since the list's offsets refer to it, and the page is
// coloured before the list is drawn.
struct ListRig : Rig {
    explicit ListRig(const std::string& contents) {
        v.doc.contents.assign(contents.begin(), contents.end());
        StartTopicList(v);
        ColourPage(v, ScreenKind::TopicList);
        DrawTopicList(v);
    }
    // topicStart and topicEnd are byte offsets into the contents, so this returns the raw text of
    // the entry, including any line ends inside it.
    std::string Selected() const {
        std::string s(v.doc.contents.begin() + long(v.list.topicStart), v.doc.contents.begin() + long(v.list.topicEnd));
        return s;
    }
};

TEST(TopicList, NextAndPreviousWalkTheEntriesAndStopAtBothEnds) {
    ListRig rig(kContents);
    const std::vector<std::string> firstWords = {"Alpha", "Beta,", "Part ", "Delta"};
    // Each pass checks first and moves afterwards, so the fourth NextTopic is called on entry 3,
    // the last one, and must change nothing.
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(rig.v.list.selectedEntry, i);
        EXPECT_EQ(rig.Selected().substr(0, 5), firstWords[i]);
        NextTopic(rig.v);
    }
    EXPECT_EQ(rig.v.list.selectedEntry, 3u) << "the last entry stays selected";
    // The condition tests i before lowering it, so the body sees 3, 2, 1, 0 without the unsigned
    // index wrapping. The final PreviousTopic is then called on entry 0.
    for (std::size_t i = 4; i-- > 0;) {
        EXPECT_EQ(rig.v.list.selectedEntry, i);
        EXPECT_EQ(rig.Selected().substr(0, 5), firstWords[i]);
        PreviousTopic(rig.v);
    }
    EXPECT_EQ(rig.v.list.selectedEntry, 0u);
    EXPECT_EQ(rig.Selected().substr(0, 5), "Alpha");
}

// Three lines precede the entries and each entry takes one line, so entry k is on line k + 4 of
// the text. The row numbers in the scrolling tests follow from this.
std::string ManyEntries(int n) {
    std::vector<std::string> lines = {"Heading one", "Heading two", ""};
    for (int i = 0; i < n; ++i) lines.push_back("Entry " + std::to_string(i) + " ...... " + std::to_string(i));
    return Lines(lines);
}

TEST(TopicList, SelectingBelowRow20ScrollsUntilTheEntryIsOnTheLastRow) {
    ListRig rig(ManyEntries(40));
    for (int i = 0; i < 17; ++i) NextTopic(rig.v);  // entry 17 is on line 21
    DrawTopicList(rig.v);
    EXPECT_EQ(rig.RowText(20, 21, 30), ">Entry 17 ");
    EXPECT_EQ(rig.RowText(1, 22, 32), "Heading two") << "scrolled by exactly one line";

    for (int i = 0; i < 10; ++i) NextTopic(rig.v);  // what "3" does
    DrawTopicList(rig.v);
    EXPECT_EQ(rig.RowText(20, 21, 30), ">Entry 27 ");
    EXPECT_EQ(rig.RowText(1, 22, 29), "Entry 8 ");
}

TEST(TopicList, SelectingAboveTheFirstRowPutsTheEntryOnTop) {
    ListRig rig(ManyEntries(40));
    for (int i = 0; i < 30; ++i) NextTopic(rig.v);
    DrawTopicList(rig.v);
    for (int i = 0; i < 25; ++i) PreviousTopic(rig.v);
    DrawTopicList(rig.v);
    EXPECT_EQ(rig.v.list.selectedEntry, 5u);
    EXPECT_EQ(rig.RowText(1, 21, 29), ">Entry 5 ");
}

TEST(TopicList, PreviousOnTheFirstEntriesReturnsToTheTopWithItsHeadings) {
    ListRig rig(ManyEntries(40));
    for (int i = 0; i < 25; ++i) NextTopic(rig.v);
    DrawTopicList(rig.v);
    ASSERT_NE(rig.v.list.listTop, 0u);
    // "9" from the fifth entry selects the first.
    while (rig.v.list.selectedEntry > 4) PreviousTopic(rig.v);
    // Only four of these ten moves can change the selection. Reaching the first entry must bring
    // back the headings too: entry 0 ends up on row 4 under its three heading lines, not on row 1.
    for (int i = 0; i < 10; ++i) PreviousTopic(rig.v);
    DrawTopicList(rig.v);
    EXPECT_EQ(rig.v.list.selectedEntry, 0u);
    EXPECT_EQ(rig.v.list.listTop, 0u);
    EXPECT_EQ(rig.RowText(1, 22, 32), "Heading one");
    EXPECT_EQ(rig.RowText(4, 21, 29), ">Entry 0 ");
}

// The second entry is 26 lines long and cannot fit in 20 rows. Scrolling until its last line shows
// would push its first line off the top, so the two aims conflict and the first line has to win.
TEST(TopicList, AnEntryTallerThanTheListKeepsItsFirstLineOnTop) {
    std::vector<std::string> lines = {"Short ..... 1"};
    for (int i = 0; i < 25; ++i) lines.push_back("tall line " + std::to_string(i));
    lines.push_back("end of tall ...... 2");
    ListRig rig(Lines(lines));
    NextTopic(rig.v);
    DrawTopicList(rig.v);  // must come back
    EXPECT_EQ(rig.RowText(1, 21, 32), ">tall line 0");
}

TEST(TopicList, AContentsTextWithoutEntriesShowsNoPointerAndMovesNot) {
    ListRig rig(Lines({"Nothing to select", "", "here"}));
    // selectedEntry is 0 here just as it is for a selected first entry, so hasTopic is what tells
    // the two cases apart.
    EXPECT_FALSE(rig.v.list.hasTopic);
    for (int r = 1; r <= 20; ++r) EXPECT_NE(rig.Char(r, 21), '>');
    NextTopic(rig.v);
    PreviousTopic(rig.v);
    EXPECT_EQ(rig.v.list.selectedEntry, 0u);
    EXPECT_EQ(rig.RowText(1, 22, 38), "Nothing to select");
}

}  // namespace
