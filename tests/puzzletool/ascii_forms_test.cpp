// Typographic characters taken in their ASCII forms by add and import, said once;
// import's warnings of what check would find.
#include <gtest/gtest.h>

#include <sstream>

#include "puzzletool/ascii_forms.h"
#include "puzzletool/export_text.h"
#include "puzzletool/text_puzzles.h"
#include "puzzletool/tool_error.h"

namespace {

using namespace puzzles;

TEST(AsciiForms, EachTypographicCharacterBecomesItsAsciiForm) {
    // `changed` counts the characters replaced, not bytes or output length: the ellipsis becomes
    // three dots yet counts as 1. In the last case the first two bytes begin a form that the third
    // byte breaks, so they stay, and the scan must pick up again at that third byte to find the
    // whole quote that starts there.
    const struct Case {
        std::string_view text, ascii;
        int changed;
    } cases[] = {
        {"\u2018It\u2019s\u2019", "'It's'", 3},
        {"\u201CQuote\u201D \u201Elow\u201F \u201Bodd", "\"Quote\" \"low\" 'odd", 5},
        {"\u201Aone", "'one", 1},
        {"6\u20322\u2033", "6'2\"", 2},
        {"a\u2013b\u2014c\u2012d\u2212e\u2010f\u2011g", "a-b-c-d-e-f-g", 6},
        {"Wait\u2026", "Wait...", 1},
        {"no\u00A0break\u202Fhere", "no break here", 2},
        {"plain ASCII ~ stays", "plain ASCII ~ stays", 0},
        // Other UTF-8 is left for the caller to refuse, even next to a form.
        {"caf\u00E9\u2019", "caf\u00E9'", 1},
        {"\u2020dagger", "\u2020dagger", 0},
        // A form cut short at the end is no form: its bytes stay.
        {"end\xE2\x80", "end\xE2\x80", 0},
        {"\xE2\x80\xE2\x80\x99", "\xE2\x80'", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const AsciiForms out = WithAsciiForms(c.text);
        EXPECT_EQ(out.text, c.ascii);
        EXPECT_EQ(out.changed, c.changed);
    }
}

TEST(AsciiForms, AddTakesThemAndSaysSoInOneLine) {
    LayoutOptions titled;
    // With titles on, the first line of each block is its title and keeps its case, while the
    // lines under it are turned to capitals; a blank line starts the next puzzle.
    titled.titled = true;
    std::ostringstream notes;
    const auto p = PuzzlesFromText(
        "Dad\u2019s \u201Cword\u201D\n\u201CDon\u2019t\u201D \u2014 it\u2019s fine\u2026\n\n"
        "Second\nSixty\u2013forty\n",
        titled, "t.txt", notes);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].title, "Dad's \"word\"");
    EXPECT_EQ(p[0].lines[0], "\"DON'T\" - IT'S FINE...");
    EXPECT_EQ(p[1].lines[0], "SIXTY-FORTY");
    // One total for the whole text, titles included: 3 in the first title, 6 in the line below it
    // (three in the quoted word, the dash, the apostrophe, the ellipsis) and 1 in the second
    // puzzle make 10.
    EXPECT_EQ(notes.str(), "quillriddle-puzzles: t.txt: 10 typographic characters (quotes, dashes, ellipses, "
                           "no-break spaces) taken in their ASCII form\n");

    std::ostringstream one, none;
    // A count of one changes both the noun and "their" to "its"; a count of zero writes nothing at
    // all.
    PuzzlesFromText("x\u2026\n", {}, "u", one);
    EXPECT_EQ(one.str(), "quillriddle-puzzles: u: 1 typographic character (quotes, dashes, ellipses, "
                         "no-break spaces) taken in its ASCII form\n");
    PuzzlesFromText("plain\n", {}, "u", none);
    EXPECT_EQ(none.str(), "");
}

// The limit of 40 applies after conversion: 38 + 1 = 39 characters would fit as typed, but 38 + 3
// = 41 do not.
TEST(AsciiForms, AnEllipsisThatNoLongerFitsIsRefusedAsTheTextNowReads) {
    // 38 letters and an ellipsis: one character in the text, three in the puzzle.
    std::ostringstream notes;
    try {
        PuzzlesFromText(std::string(38, 'W') + "\u2026\n", {}, "t", notes);
        ADD_FAILURE() << "accepted";
    } catch (const ToolError& e) {
        EXPECT_EQ(e.message, "t:1: the word " + std::string(38, 'W') + "... is longer than a line of 40 characters");
    }
    EXPECT_NE(notes.str(), "");  // said before the refusal, which quotes the converted text
}

// Import wants this format line first, so each text built below starts with it.
const std::string kHead = std::string(kExportFormatLine) + "\n";

// One block with all that import insists on: a title, exactly four line fields (the last three
// empty here), a key and a keyed value. An empty `key` still writes its line. Statistics are left
// out.
std::string PuzzleBlock(int number, const std::string& title, const std::string& line1, const std::string& key,
                        const std::string& keyed) {
    return "puzzle " + std::to_string(number) + "\ntitle " + title + "\nline " + line1 + "\nline\nline\nline\nkey " +
           key + "\nkeyed " + keyed + "\n";
}

TEST(AsciiForms, ImportTakesThemInTextFields) {
    std::ostringstream notes;
    const auto bytes = ImportText(kHead + PuzzleBlock(1, "\u201CQuoted\u201D", "IT\u2019S", "", "no"), "t", notes);
    const auto record = [&] {
        game::Record r{};
        // Record 0 is the header, so puzzle 1 starts one record length into the file.
        std::copy_n(bytes.begin() + game::kRecordLength, game::kRecordLength, r.begin());
        return r;
    }();
    EXPECT_EQ(game::GetText(record, game::kTitleField).substr(0, 8), "\"Quoted\"");
    // The fifth character is the blank that pads the field after the four of the text.
    EXPECT_EQ(game::GetText(record, game::kPuzzleLines[0]).substr(0, 5), "IT'S ");
    EXPECT_EQ(notes.str(), "quillriddle-puzzles: t: 3 typographic characters (quotes, dashes, ellipses, "
                           "no-break spaces) taken in their ASCII form\n");
}

TEST(ImportWarnings, EachProblemCheckWouldFindIsSaidAndTheFileStillMade) {
    // The alphabet moved on by one letter is a true permutation, so this block alone must give no
    // warning.
    const std::string sound = PuzzleBlock(1, "Fine", "HELLO", "BCDEFGHIJKLMNOPQRSTUVWXYZA", "yes");
    const std::string badKey = PuzzleBlock(2, "Key", "HELLO", "ABC", "yes");
    // The tilde is plain ASCII, so the conversion leaves it and only the warning catches it. With
    // an empty key and keyed "no", this puzzle draws no key warning.
    const std::string tilde = PuzzleBlock(3, "Tilde", "A ~ B", "", "no");
    std::ostringstream quiet, notes;
    ImportText(kHead + sound, "t", quiet);
    EXPECT_EQ(quiet.str(), "");
    const auto bytes = ImportText(kHead + "player 0 9 AB\n" + sound + badKey + tilde, "t", notes);
    // Warnings do not stop the import: the header and three puzzles make 4 records, which is also
    // why record 9 lies past the end.
    EXPECT_EQ(bytes.size(), 4u * game::kRecordLength);
    // Puzzle warnings come before player ones, although the player line stands first in the text.
    // The warning counts players from 1, so `player 0` is entry 1 here.
    EXPECT_EQ(notes.str(),
              "quillriddle-puzzles: t: warning: puzzle 2: the key is not a permutation of A-Z, so the game shows the "
              "text unencoded\n"
              "quillriddle-puzzles: t: warning: puzzle 3 line 1: 1 character the game cannot show (the first, code "
              "126, at column 3)\n"
              "quillriddle-puzzles: t: warning: player entry 1: its last puzzle, record 9, lies past the 4 records "
              "of the file\n");
}

}  // namespace
