// DrawPage: layout of the text, the topic list and the bottom rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/viewer/viewer_fixture.h"
#include "viewer/page_drawing.h"
#include "viewer/screen_services.h"
#include "viewer/topic_list.h"
#include "viewer/viewer_texts.h"

using namespace viewer;
using viewer_test::Lines;
using viewer_test::Rig;

namespace {

// Background 1 in the high digit with foreground 7 for text and 15 for topics, the colours the
// viewer starts with.
constexpr std::uint8_t kText = 0x17, kTopic = 0x1f;

// Keeps the drawn bytes beside the end offset, so a test can compare the two or draw on from
// there.
struct Drawn {
    std::vector<std::uint8_t> bytes;
    std::int64_t pageEnd = 0;
};

// Draws from byte `start` up to the end of the text and hands back the offset where the page
// stopped. It does not colour the page first: a test that checks attributes calls ColourPage
// before it. A topic list gets its own legend, any other kind the text legend.
Drawn DrawText(Rig& rig, const std::string& text, ScreenKind kind = ScreenKind::Text, std::int64_t start = 0) {
    Drawn d{std::vector<std::uint8_t>(text.begin(), text.end()), 0};
    PageText page{d.bytes, start, std::int64_t(d.bytes.size()), true};
    d.pageEnd = DrawPage(rig.v, page, kind, kind == ScreenKind::TopicList ? kLegendTopicList : kLegendText);
    return d;
}

std::vector<std::string> Numbered(int n) {
    std::vector<std::string> lines;
    for (int i = 1; i <= n; ++i) lines.push_back("line " + std::to_string(i));
    return lines;
}

// "Intro" fills columns 21 to 25 and " rest" 26 to 30. If the mark took a column, the line would
// end at 31 and the colour change would fall one cell off.
TEST(DrawPage, HeadingMarkGivesTheTextBeforeItTheTopicColourAndTakesNoColumn) {
    Rig rig;
    ColourPage(rig.v, ScreenKind::Text);
    DrawText(rig, Lines({"body", "Intro~ rest"}));
    EXPECT_EQ(rig.RowText(2, 21, 30), "Intro rest");
    for (int c = 21; c <= 25; ++c) EXPECT_EQ(rig.Attr(2, c), kTopic) << c;
    for (int c = 26; c <= 30; ++c) EXPECT_EQ(rig.Attr(2, c), kText) << c;
    for (int c = 21; c <= 24; ++c) EXPECT_EQ(rig.Attr(1, c), kText) << "the line above stays";

    // The topic list drops the mark without recolouring.
    ColourPage(rig.v, ScreenKind::TopicList);
    DrawText(rig, Lines({"Intro~ rest"}), ScreenKind::TopicList);
    EXPECT_EQ(rig.RowText(1, 22, 31), "Intro rest");
    EXPECT_EQ(rig.Attr(1, 22), kText);
}

// The list begins one column later than the text, after the pointer column, so its bar is one
// shorter and both end in the same place: 21 + 39 - 1 and 22 + 38 - 1 are both 59, and on 40
// columns both give 40.
TEST(DrawPage, FormFeedDrawsABarOf39InTheTextAnd38InTheTopicList) {
    struct Case {
        ScreenKind kind;
        int columns, firstCol, length;
    };
    for (Case c : {Case{ScreenKind::Text, 80, 21, 39}, Case{ScreenKind::Text, 40, 2, 39},
                   Case{ScreenKind::TopicList, 80, 22, 38}, Case{ScreenKind::TopicList, 40, 3, 38}}) {
        Rig rig("", c.columns);
        ColourPage(rig.v, c.kind);
        DrawText(rig, Lines({"\f", "after"}), c.kind);
        int bars = 0;
        // Counts over the whole row, so a bar cell outside the band would spoil the total.
        for (int col = 1; col <= c.columns; ++col) bars += rig.Char(1, col) == 22;
        EXPECT_EQ(bars, c.length) << c.columns;
        EXPECT_EQ(rig.Char(1, c.firstCol), 22);
        EXPECT_EQ(rig.Char(1, c.firstCol + c.length - 1), 22);
        // The form feed's line uses up exactly one row.
        EXPECT_EQ(rig.RowText(2, c.firstCol, c.firstCol + 4), "after");
    }
}

TEST(DrawPage, TopicListShowsATitleWithoutItsDotLeadersAndPageNumber) {
    Rig rig;
    ColourPage(rig.v, ScreenKind::TopicList);
    DrawText(rig, Lines({"Starting up ......... 12", "Next"}), ScreenKind::TopicList);
    // The title's 11 characters and 28 blanks cover columns 22 to 60, so neither dots nor number
    // may remain.
    EXPECT_EQ(rig.RowText(1, 22, 60), "Starting up" + std::string(28, ' '));
    EXPECT_EQ(rig.RowText(2, 22, 25), "Next");
}

TEST(DrawPage, EndOnRow5BlanksTheRestAndSaysSoWithOneBeep) {
    Rig rig;
    ColourPage(rig.v, ScreenKind::Text);
    // Something left over below, as after a page that went further.
    for (int r = 6; r <= 23; ++r) PutCell(rig.v, r, 30, 'X', 0x4e);
    Drawn d = DrawText(rig, Lines(Numbered(5)));
    EXPECT_EQ(d.pageEnd, std::int64_t(d.bytes.size()));
    EXPECT_EQ(rig.v.endReached, EndState::Yes);
    EXPECT_EQ(rig.RowText(5, 21, 26), "line 5");
    // The leftover cells differ in character and in colour, so both must be reset, across the
    // margins too. ASSERT stops at the first wrong cell instead of reporting up to 1440.
    for (int r = 6; r <= 23; ++r)
        for (int c = 1; c <= 80; ++c) ASSERT_EQ(GetCell(rig.v, r, c), (platform::Cell{' ', kText})) << r << "," << c;
    EXPECT_EQ(rig.RowText(24, 21, 39), "End of text reached");
    EXPECT_EQ(rig.host->Tones(), "800 4\n");

    DrawText(rig, Lines(Numbered(5)));
    // Tones() gathers everything since the rig was made, so a single line after two draws means
    // the second was silent.
    EXPECT_EQ(rig.host->Tones(), "800 4\n") << "the same end drawn again does not beep";
    EXPECT_EQ(rig.RowText(24, 21, 39), "End of text reached");
}

// Text rows are 1 to 23. A text that exactly fills them does not count as ended yet; that shows
// only when the next page finds nothing to draw.
TEST(DrawPage, ALastLineOnRow23FillsThePageAndTheNextPageIsEmpty) {
    Rig rig;
    ColourPage(rig.v, ScreenKind::Text);
    Drawn d = DrawText(rig, Lines(Numbered(23)));
    EXPECT_EQ(rig.v.endReached, EndState::No);
    EXPECT_EQ(rig.RowText(23, 21, 27), "line 23");
    EXPECT_EQ(rig.RowText(24, 1, 80), std::string(80, ' '));
    EXPECT_EQ(rig.host->Tones(), "");

    // Starts where the full page stopped, which leaves no text for row 1.
    DrawText(rig, Lines(Numbered(23)), ScreenKind::Text, d.pageEnd);
    EXPECT_EQ(rig.v.endReached, EndState::Yes);
    EXPECT_EQ(rig.RowText(1, 21, 60), std::string(40, ' '));
    EXPECT_EQ(rig.RowText(24, 21, 39), "End of text reached");
    EXPECT_EQ(rig.host->Tones(), "800 4\n");
}

TEST(DrawPage, FullPageBlanksTheEndMessage) {
    Rig rig;
    ColourPage(rig.v, ScreenKind::Text);
    DrawText(rig, Lines(Numbered(3)));
    ASSERT_EQ(rig.RowText(24, 21, 39), "End of text reached");
    // Thirty lines do not fit in 23 rows, so the end is out of sight and the message from the draw
    // before must go.
    DrawText(rig, Lines(Numbered(30)));
    EXPECT_EQ(rig.RowText(24, 1, 80), std::string(80, ' '));
}

TEST(DrawPage, LongLinesAreCutAtTheBandsLastColumn) {
    for (int columns : {80, 40}) {
        Rig rig("", columns);
        ColourPage(rig.v, ScreenKind::Text);
        const Layout& l = rig.v.layout;
        // Fills the cells right of the band with a marker that the cut line must not touch. Where
        // the band reaches the screen's edge the loop does nothing.
        for (int c = l.lastCol + 1; c <= columns; ++c) PutCell(rig.v, 1, c, 'M', 0x70);
        std::string longLine(100, 'a');
        // The mark lies beyond the cut, yet it still makes the visible part a heading: drawing has
        // to look past the last column for it.
        longLine[60] = '~';  // a heading mark far past the band
        DrawText(rig, Lines({longLine, "next"}));
        EXPECT_EQ(rig.RowText(1, l.textFirstCol, l.lastCol), std::string(static_cast<std::size_t>(l.lastCol - l.textFirstCol + 1), 'a'));
        EXPECT_EQ(rig.Attr(1, l.lastCol), kTopic);
        EXPECT_EQ(rig.Attr(1, l.textFirstCol), kTopic);
        if (columns == 80) {
            EXPECT_EQ(rig.Attr(1, l.textFirstCol - 1), kText) << "the margin keeps its colour";
        }
        for (int c = l.lastCol + 1; c <= columns; ++c) EXPECT_EQ(GetCell(rig.v, 1, c), (platform::Cell{'M', 0x70}));
        // The cut part is dropped, not wrapped, so the next line is on row 2.
        EXPECT_EQ(rig.RowText(2, l.textFirstCol, l.textFirstCol + 3), "next");
    }
}

// The heading and the empty line are no entries, so the first selection is on row 3. The entry's
// page number stands only on its second line, which makes rows 3 and 4 one entry.
TEST(DrawPage, SelectedTwoLineEntryIsHighlightedWithThePointerOnItsFirstLine) {
    Rig rig;
    const std::string text = Lines({"Heading", "", "First line of", "  an entry .... 3", "Other ..... 4"});
    rig.v.doc.contents.assign(text.begin(), text.end());
    StartTopicList(rig.v);
    ColourPage(rig.v, ScreenKind::TopicList);
    DrawTopicList(rig.v);
    EXPECT_EQ(rig.RowText(3, 21, 34), ">First line of");
    EXPECT_EQ(rig.Attr(3, 21), kTopic);
    for (int c = 22; c <= 34; ++c) EXPECT_EQ(rig.Attr(3, c), kTopic) << c;
    EXPECT_EQ(rig.RowText(4, 22, 32), "  an entry ");
    // Begins at column 24 because the second line is indented by two blanks.
    for (int c = 24; c <= 31; ++c) EXPECT_EQ(rig.Attr(4, c), kTopic) << c;
    EXPECT_EQ(rig.Attr(1, 22), kText);
    EXPECT_EQ(rig.Attr(5, 22), kText);
    EXPECT_EQ(rig.RowText(23, 21, 58), std::string(kHintTopicList));
    EXPECT_EQ(rig.RowText(25, 21, 58), std::string(kLegendTopicList));

    // Moving on takes the pointer away from the old row.
    NextTopic(rig.v);
    // The same rig is drawn again without ColourPage, so this draw itself has to undo the old
    // highlight and pointer.
    DrawTopicList(rig.v);
    EXPECT_EQ(rig.Char(3, 21), ' ');
    EXPECT_EQ(rig.Char(5, 21), '>');
    EXPECT_EQ(rig.Attr(3, 22), kText);
}

// Its one line makes each draw reach the end of the list. Where the text view would write its end
// message, the list leaves row 24 as it is unless one print mark is set, and then asks for the
// other.
TEST(DrawPage, TopicListRow24ShowsThePrintHintsAndIsLeftAloneOtherwiseAtTheEnd) {
    Rig rig;
    const std::string text = Lines({"Only .... 1"});
    ColourPage(rig.v, ScreenKind::TopicList);
    WriteMessage(rig.v, 24, 21, "left over");
    DrawText(rig, text, ScreenKind::TopicList);
    EXPECT_EQ(rig.RowText(24, 21, 29), "left over") << "end reached, no marks: row 24 untouched";

    rig.v.marks.start = DocumentPosition{'A', 10};
    DrawText(rig, text, ScreenKind::TopicList);
    EXPECT_EQ(rig.RowText(24, 21, 57), std::string(kAskLastTopic));
    // The start mark is emptied before the end mark is set, so that just one is set and the other
    // question appears.
    rig.v.marks.start = {};
    rig.v.marks.end = DocumentPosition{'A', 10};
    DrawText(rig, text, ScreenKind::TopicList);
    EXPECT_EQ(rig.RowText(24, 21, 58), std::string(kAskFirstTopic));
}

TEST(DrawPage, LegendsAndHintAre38Characters) {
    // 38 characters fill columns 21 to 58, the range the row checks above compare. size() counts
    // bytes, so a character stored in several bytes would fail here.
    for (auto text : {kLegendTopicList, kLegendText, kLegendHelpFromList, kLegendHelpFromText, kHintTopicList})
        EXPECT_EQ(text.size(), 38u) << text;
}

}  // namespace
