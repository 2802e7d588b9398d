// Paragraphs into puzzles: capitals, wrapping at word boundaries, refusals that
// name the line; and the difficulty order.
#include <gtest/gtest.h>

#include "puzzletool/difficulty.h"
#include "puzzletool/text_puzzles.h"
#include "puzzletool/tool_error.h"

namespace {

using namespace puzzles;
using Lines = std::array<std::string, kMessageLines>;

TEST(TextPuzzles, ParagraphsBecomeCapitalLinesWrappedAtWords) {
    const std::string text =
        "  First   one,\twith blanks  \r\n"
        "and a second line.\n"
        "\n \t \n"
        "0123456789012345678901234567890123456789 fits exactly at forty, and then the rest goes on "
        "to the following lines of the puzzle\n";
    const auto puzzles = PuzzlesFromText(text, {}, "t.txt");
    ASSERT_EQ(puzzles.size(), 2u);
    // The first line is 35 characters long; a blank and LINE. would make it 41, one more than the
    // 40 columns used without options, so the word moves down whole.
    EXPECT_EQ(puzzles[0].lines, (Lines{"FIRST ONE, WITH BLANKS AND A SECOND", "LINE.", "", ""}));
    EXPECT_EQ(puzzles[0].sourceLine, 1);
    EXPECT_EQ(puzzles[1].lines, (Lines{"0123456789012345678901234567890123456789", "FITS EXACTLY AT FORTY, AND THEN THE REST",
                                       "GOES ON TO THE FOLLOWING LINES OF THE", "PUZZLE"}));
    EXPECT_EQ(puzzles[1].sourceLine, 5);
    // The two empty lines add no blanks at the end.
    EXPECT_EQ(JoinedMessage(puzzles[0].lines), "FIRST ONE, WITH BLANKS AND A SECOND LINE.");
}

TEST(TextPuzzles, TitlesFromTheOptionOrTheFirstLine) {
    LayoutOptions one;
    one.title = "Same for all";
    for (const auto& p : PuzzlesFromText("a b\n\nc d\n", one, "t")) EXPECT_EQ(p.title, "Same for all");
    LayoutOptions titled;
    titled.titled = true;
    const auto p = PuzzlesFromText("My Title (keeps case)\nthe text\n", titled, "t");
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].title, "My Title (keeps case)");
    EXPECT_EQ(p[0].lines[0], "THE TEXT");
}

TEST(TextPuzzles, WideLinesTakeEighty) {
    LayoutOptions wide;
    wide.width = kWideWidth;
    const std::string word(80, 'X');
    // The 80 letters fill the line to its last column; a blank and Y would need 82.
    EXPECT_EQ(PuzzlesFromText(word + " Y\n", wide, "t")[0].lines, (Lines{word, "Y", "", ""}));
}

TEST(TextPuzzles, RefusalsNameTheFileTheLineAndTheReason) {
    LayoutOptions titled;
    titled.titled = true;
    std::string fiveLines;  // eight words of four letters fill a line
    // Eight words take 8 * 4 + 7 = 39 characters and a ninth would need 44, so 40 words need 5
    // lines.
    for (int i = 0; i < 40; ++i) fiveLines += "abcd ";
    struct Case {
        std::string text;
        LayoutOptions options;
        std::string message;
    } cases[] = {
        {"ok text\n\n" + fiveLines + "\n", {}, "t.txt:3: the text does not fit in 4 lines of 40 characters (it needs 5); --wide allows 80"},
        {std::string(41, 'W') + "\n", {}, "t.txt:1: the word " + std::string(41, 'W') + " is longer than a line of 40 characters"},
        {"one\ntwo ~\n", {}, "t.txt:2: '~' cannot stand in a puzzle"},
        {"caf\xc3\xa9\n", {}, "t.txt:1: the byte 0xC3 cannot stand in a puzzle"},
        {"A title\n", titled, "t.txt:1: the title A title has no text under it"},
        {std::string(31, 'T') + "\ntext\n", titled, "t.txt:1: the title " + std::string(31, 'T') + " is longer than 30 characters"},
        {"Tab\there\ntext\n", titled, "t.txt:1: the title Tab here"},  // a tab collapses into a blank: accepted
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            const auto p = PuzzlesFromText(c.text, c.options, "t.txt");
            // Reached when the text is accepted, as the tab case must be. A refusal case that gets
            // here fails too, because the message built from the title is not the one it expects.
            EXPECT_EQ(c.message, "t.txt:1: the title " + p[0].title);
        } catch (const ToolError& e) {
            EXPECT_EQ(e.status, kStatusProblem);
            // Just the start is compared, so a refusal may say more after the expected words.
            EXPECT_EQ(e.message.substr(0, c.message.size()), c.message);
        }
    }
}

TEST(Difficulty, LongRepeatedTextsAreEasierThanShortOnesWithRareLetters) {
    // Distinct letters against all letters, before rare ones are doubled: 13 of 60 here, 9 of 17
    // in the next text and 11 of 12 in the last, so repetition lowers the figure.
    const double longRepeated = Difficulty("THE RAIN IN THE PLAIN STAYS THERE AND THE RAIN IN THE HILLS STAYS THERE TOO");
    const double shortCommon = Difficulty("THE RAIN IN THE PLAIN");
    const double shortRare = Difficulty("QUIZ JUNK BOXY");
    EXPECT_LT(longRepeated, shortCommon);
    EXPECT_LT(shortCommon, shortRare);
    // A text without letters gives 0 instead of a division by zero.
    EXPECT_EQ(Difficulty("... 42 !"), 0);
    // Rare letters count double: ZZ has one distinct rare letter in two.
    EXPECT_DOUBLE_EQ(Difficulty("ZZ"), 1.0);
    EXPECT_DOUBLE_EQ(Difficulty("EE"), 0.5);
}

}  // namespace
