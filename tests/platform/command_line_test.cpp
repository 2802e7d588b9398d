// The one command-line parser: how options, values and operands are taken, what a
// refusal says, and the help made from the same table.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/command_line.h"

namespace {

using platform::CommandLine;
using platform::OptionSpec;
using platform::UsageError;

// Each row gives the long name, the one-letter form or 0 for none, the name of the value or "" for
// a flag, and the help text. The rows are picked for their overlaps: "printer" is a prefix of
// "printer-wait", and "headless" shares "he" with the help option, so "--head" settles on one row
// while "--print" fits two.
constexpr OptionSpec kTable[] = {
    {"headless", 0, "SCRIPT", "keys from SCRIPT"},
    {"printer", 0, "DEST", "where printouts go"},
    {"printer-wait", 0, "", "wait for print commands"},
    {"mono", 'm', "", "monochrome"},
    {"columns", 'c', "N", "the layout"},
    platform::kHelpOption,
    platform::kVersionOption,
};

// Runs the parser on words as main would get them. The words are taken by value because the
// argument array needs writable char pointers, which point straight into these strings.
CommandLine Parse(std::vector<std::string> words, platform::Operands operands = platform::Operands::Anywhere) {
    // The program name goes in before any pointer is taken. An insertion afterwards would move the
    // strings and leave the pointers in argv dangling.
    words.insert(words.begin(), "prog");
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& w : words) argv.push_back(w.data());
    // By the convention of main, a null pointer follows the last word. The count passed below is
    // words.size(), which leaves it out.
    argv.push_back(nullptr);
    return platform::ParseCommandLine(static_cast<int>(words.size()), argv.data(), kTable, operands);
}

// "name=value" for each option given, then "| operand" for each operand.
std::string Taken(const CommandLine& line) {
    // Each entry ends in a space, so the expected strings do too. A flag prints as "mono= ", just
    // like an option given an empty value, and options always come before operands here, whatever
    // their order on the command line.
    std::string out;
    for (const auto& o : line.options) out += std::string(o.name) + "=" + o.value + " ";
    for (const auto& operand : line.operands) out += "| " + operand + " ";
    return out;
}

TEST(CommandLine, TakesOptionsValuesAndOperandsAsGetoptDoes) {
    const struct {
        std::vector<std::string> words;
        const char* taken;
    } cases[] = {
        {{"--headless", "keys"}, "headless=keys "},
        {{"--headless=keys"}, "headless=keys "},
        {{"--headless="}, "headless= "},                      // an empty value is a value
        {{"--headless", "-"}, "headless=- "},                 // a value may start with '-'
        {{"--headless", "--mono"}, "headless=--mono "},       // the next word, whatever it is
        {{"--head", "k"}, "headless=k "},                     // a unique prefix
        {{"--printer", "p"}, "printer=p "},                   // exact, though a prefix of another
        {{"--printer-w"}, "printer-wait= "},
        {{"-m", "-c", "40"}, "mono= columns=40 "},
        {{"-mc40"}, "mono= columns=40 "},                     // a cluster, the value attached
        {{"-h"}, "help= "},
        {{"-V"}, "version= "},
        {{"DOC", "--mono", "MORE"}, "mono= | DOC | MORE "},  // options after operands
        {{"--", "--mono", "-"}, "| --mono | - "},             // "--" ends the options
        {{"-c", "40", "--columns=80"}, "columns=40 columns=80 "},  // in the order given
    };
    // The words are joined only to label a failure. Parse gets its own copy of the vector, so the
    // table row stays as written.
    for (const auto& c : cases) {
        std::string words;
        for (const auto& w : c.words) words += w + " ";
        EXPECT_EQ(Taken(Parse(c.words)), c.taken) << words;
    }
    // A command and its own options: the first operand ends the program's options.
    EXPECT_EQ(Taken(Parse({"-m", "add", "--seed", "4"}, platform::Operands::End)), "mono= | add | --seed | 4 ");
}

// The option is named as the user typed it, without an attached value: "--bogus=1" is reported as
// '--bogus'. In the cluster "-mx" the m is accepted first, so the refusal names '-x' alone. An
// ambiguous prefix lists its candidates in table order.
TEST(CommandLine, RefusesInOneLineNamingTheOption) {
    const struct {
        std::vector<std::string> words;
        const char* problem;
    } cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--bogus=1"}, "unknown option '--bogus'"},
        {{"-x"}, "unknown option '-x'"},
        {{"-mx"}, "unknown option '-x'"},
        {{"--headless"}, "option '--headless' needs a value"},
        {{"DOC", "-c"}, "option '-c' needs a value"},
        {{"--mono=yes"}, "option '--mono' takes no value"},
        {{"--help=me"}, "option '--help' takes no value"},
        {{"--print"}, "option '--print' is ambiguous: --printer, --printer-wait"},
        {{"--p"}, "option '--p' is ambiguous: --printer, --printer-wait"},
    };
    for (const auto& c : cases) {
        // ADD_FAILURE is reached only if Parse returns, so a wrongly accepted line fails instead
        // of passing unnoticed. The last parse of the test comes after all these exceptions and
        // must still succeed.
        try {
            Parse(c.words);
            ADD_FAILURE() << c.words.front() << ": taken";
        } catch (const UsageError& e) {
            EXPECT_EQ(e.problem, c.problem);
            EXPECT_EQ(e.problem.find('\n'), std::string::npos);
        }
    }
    // Each parse starts afresh: what an earlier one left behind counts for nothing.
    EXPECT_EQ(Taken(Parse({"--mono"})), "mono= ");
}

// The names string is the rule itself: each word is one operand, and brackets mark one that may be
// left out. "FILE [TEXT-FILE]" therefore takes one or two operands, and with three the first one
// too many, 'U', is named. When several are missing they are reported together.
TEST(CommandLine, OperandsAreCountedByTheirNames) {
    const struct {
        const char* names;
        std::vector<std::string> operands;
        const char* problem;  // empty: taken
    } cases[] = {
        {"", {}, ""},
        {"", {"EXTRA"}, "unexpected argument 'EXTRA'"},
        {"NAME", {}, "missing NAME"},
        {"NAME", {"A"}, ""},
        {"NAME", {"A", "B"}, "unexpected argument 'B'"},
        {"SOURCE NAME", {}, "missing SOURCE and NAME"},
        {"SOURCE NAME", {"in.txt"}, "missing NAME"},
        {"FILE [TEXT-FILE]", {"F"}, ""},
        {"FILE [TEXT-FILE]", {"F", "T"}, ""},
        {"FILE [TEXT-FILE]", {"F", "T", "U"}, "unexpected argument 'U'"},
        {"FILE [TEXT-FILE]", {}, "missing FILE"},
    };
    for (const auto& c : cases) {
        // The line is filled by hand, without the parser, so only the counting is under test.
        CommandLine line;
        line.operands = c.operands;
        std::string problem;
        try {
            platform::CheckOperands(line, c.names);
        } catch (const UsageError& e) {
            // The problem stays empty when nothing is thrown, so the single comparison below
            // covers both accepted and refused rows.
            problem = e.problem;
        }
        EXPECT_EQ(problem, c.problem) << c.names << " with " << c.operands.size();
    }
}

TEST(CommandLine, HelpListsEveryOptionOfTheTableWithinTheLine) {
    // Two shapes of row. "  -s, --short  " is 15 characters wide, which sets the help column; the
    // first help line ends at 78 characters, and the next word, "line", would take it to 83, past
    // the limit of 79. The second option is 45 characters wide by itself, so its help has to start
    // on a new line at the same column.
    constexpr OptionSpec kLong[] = {
        {"short", 's', "", "a help text long enough that it has to be wrapped onto a second line of its own here"},
        {"an-option-with-a-very-long-name", 0, "VALUE", "its help starts on the next line"},
    };
    const std::string help = platform::UsageText("prog", "NAME", "Does things.", kLong);
    EXPECT_EQ(help.substr(0, help.find('\n')), "Usage: prog [OPTIONS] NAME");
    std::istringstream lines(help);
    std::vector<std::string> rows;
    for (std::string row; std::getline(lines, row);) {
        EXPECT_LE(row.size(), 79u) << row;
        rows.push_back(row);
    }
    // The option rows come last in the help, so they are taken from the end, whatever number of
    // rows precedes them. Stepping back four rows is valid only if there are at least four.
    ASSERT_GE(rows.size(), 4u);
    const std::vector<std::string> options(rows.end() - 4, rows.end());
    EXPECT_EQ(options[0], "  -s, --short  a help text long enough that it has to be wrapped onto a second");
    EXPECT_EQ(options[1], "               line of its own here");
    EXPECT_EQ(options[2], "      --an-option-with-a-very-long-name VALUE");
    EXPECT_EQ(options[3], "               its help starts on the next line");
    // getline drops line ends, so the rows above can't show whether the last one had its newline;
    // the whole text is checked for that.
    EXPECT_TRUE(help.ends_with("line\n")) << "one newline after the last line, no more";
}

TEST(CommandLine, VersionNamesTheProgramAndTheLicence) {
    // Only the first line and the licence name are fixed here, so the rest of the text may change
    // freely.
    const std::string text = platform::VersionText("prog", "1.2.3");
    EXPECT_EQ(text.substr(0, text.find('\n')), "prog 1.2.3");
    EXPECT_NE(text.find("MIT"), std::string::npos);
}

}  // namespace
