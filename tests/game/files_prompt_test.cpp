// The prompt field of row 25, UpperCase and the file-id rules.
#include "files_fixture.h"
#include "game/files/prompt.h"

using gametest::Attr;
using gametest::Bench;
using gametest::Text;

namespace {

// Runs a prompt on `script`; returns the text, or "<open>" when the script ended before Enter.
std::string Prompt(Bench& b, std::string_view label, int length) {
    try {
        return game::PromptLine(b.g, label, length);
    } catch (const platform::ScriptEnded&) {
        // The exception cuts PromptLine short before it blanks the row, so the caller can still
        // examine the half-typed field on the screen.
        return "<open>";
    }
}

TEST(PromptLine, ExtraCharactersAreIgnoredAndTheCursorRestsOnTheBracket) {
    Bench b("type abcdefghijklmnopqrstu\n");
    ASSERT_EQ(Prompt(b, "Enter Disk File ID:", 14), "<open>");
    // The label is 19 characters and two more columns follow it, so the 14 places are columns 22
    // to 35 and the closing bracket is 36. The last seven of the 21 letters are dropped.
    EXPECT_EQ(Text(b.host, 25, 22, 15), "abcdefghijklmn]");
    EXPECT_EQ(Attr(b.host, 25, 22), 3);
    EXPECT_EQ(Attr(b.host, 25, 35), 3);
    EXPECT_EQ(b.host.screen.cursorCol, 36);
}

TEST(PromptLine, EnterReturnsTheTextAndBlanksTheRowButItsLastColumn) {
    Bench b("type abcdefghijklmnopq\nkey Enter\n");
    // A cell planted in the last column shows that the blanking stops one column short of it.
    platform::ScreenAt(b.host.screen, 25, gametest::W()) = {'X', 0x07};
    EXPECT_EQ(Prompt(b, "Enter Disk File ID:", 14), "abcdefghijklmn");
    EXPECT_EQ(Text(b.host, 25, 1, gametest::W() - 1), std::string(gametest::Cols() - 1, ' '));
    EXPECT_EQ(Attr(b.host, 25, 1), 3);
    EXPECT_EQ(Text(b.host, 25, gametest::W(), 1), "X");
    EXPECT_EQ(b.g.con.foreground, 3);
}

TEST(PromptLine, EnterAloneGivesTheEmptyText) {
    Bench b("key Enter\n");
    EXPECT_EQ(Prompt(b, "Title?", 30), "");
}

TEST(PromptLine, BackspaceAndLeftEraseOtherControlAndExtendedKeysDoNothing) {
    // The text goes from empty to AB, A, AC and A again, and then takes ~Z. Codes 31 and 127 lie
    // just outside the printable range, whose last character is the tilde.
    Bench b("key Backspace Left\ntype AB\nkey Backspace\ntype C\nkey Left\n"
            "key Esc Tab F1 F10 Up Right Home Del Ins Alt+F4 code:127 code:200 code:31\n"
            "type ~Z\nkey Enter\n");
    EXPECT_EQ(Prompt(b, "Title?", 30), "A~Z");
}

TEST(PromptLine, ErasedCellBecomesBlank) {
    Bench b("type XYZ\nkey Backspace\n");
    ASSERT_EQ(Prompt(b, "Enter your initials:", 3), "<open>");
    EXPECT_EQ(Text(b.host, 25, 23, 4), "XY ]");
    EXPECT_EQ(b.host.screen.cursorCol, 25);
}

TEST(UpperCase, OnlySmallLettersChange) {
    // The brace, and the backquote below, are the direct neighbours of z and a, so a range that is
    // one too wide shows up here.
    EXPECT_EQ(game::UpperCase("ab1{"), "AB1{");
    EXPECT_EQ(game::UpperCase("a:puz`z~"), "A:PUZ`Z~");
    EXPECT_EQ(game::UpperCase(""), "");
}

TEST(CheckFileName, RulesOfTheFileId) {
    // Blanks may stand before a dot or at the end but not before more text or a colon, and a colon
    // may follow just one letter. Small letters fail, so a typed name has to go through UpperCase
    // first.
    const struct {
        const char* name;
        bool good;
    } cases[] = {
        {"A:PUZZLES.DAT", true}, {"PUZZLES", true},     {"MY FILE", false},  {"A.B.C", false},
        {"AB:CD", false},        {"FILE*", false},      {"FILE?", false},    {"AB .", true},
        {"", true},              {"A:", true},          {"AB :", false},     {"X/Y", false},
        {"<>(){}@#$%^&!-", true}, {"_'`\\~|", true},    {"ABC.", true},      {".ABC", true},
        {"A:B:C", false},        {"LOWER", true},       {"a", false},        {"A\tB", false},
    };
    for (const auto& c : cases) {
        std::string name = c.name;
        // The check gets the name as the field holds it, padded to 14. The longest case is exactly
        // 14 characters, so nothing is cut.
        name.resize(14, ' ');
        EXPECT_EQ(game::CheckFileName(name), c.good) << '"' << c.name << '"';
    }
}

}  // namespace
