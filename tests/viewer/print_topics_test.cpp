// Printing topics: the marks, the preparation screen and printer check, which bytes of
// which volumes make up a range, the margin, the closing form feed, Esc and disk prompts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/viewer/viewer_fixture.h"

using viewer_test::Dump;
using viewer_test::Lines;
using viewer_test::LookupBytes;
using viewer_test::ParseDumps;
using viewer_test::RunPagelamp;
using viewer_test::RunResult;
using viewer_test::TempDir;
using viewer_test::VolumeBuilder;

namespace {

const std::string kMargin(20, ' ');

// The bytes a printer receives for a piece of text: the margin first and after every
// LF, the heading marks left out.
std::string Stream(const std::string& text) {
    std::string out = kMargin;
    for (char c : text) {
        if (c != '~') out += c;
        if (c == '\n') out += kMargin;
    }
    return out;
}

// Three volumes: A holds a preface line, then Alpha, Beta and Gamma; B holds Delta (at
// offset 0) and Epsilon; C holds Zeta (at offset 0). Entry k is the k-th topic.
// `gammaShift` moves Gamma's lookup offset into its heading line.
struct Doc {
    TempDir dir;
    std::string path = (dir.path() / "DOC").string();
    VolumeBuilder a, b, c;
    explicit Doc(std::uint32_t gammaShift = 0) {
        a.text = "Preface line\r\n";
        // A range's first block is read from 48 bytes before its offset: the text after
        // each heading is longer, so that the first heading in that block is the range's.
        a.Topic("Alpha", {"alpha one, a line of some length", "alpha two, and then a third"});
        a.Topic("Beta", {"beta one, a line of some length", "beta two, and then a third"});
        a.Topic("Gamma", {"gamma one"});
        b.Topic("Delta", {"delta one, a line of some length", "delta two, and then a third"});
        b.Topic("Epsilon", {"epsilon one", "\x0c", "epsilon two"});
        c.Topic("Zeta", {"zeta one"});
        dir.Write("DOC.CON", Lines({"Alpha ..... 1", "Beta ...... 2", "Gamma ..... 3", "Delta ..... 4",
                                    "Epsilon ... 5", "Zeta ...... 6"}) + "\x1a");
        dir.Write("DOC.LUT", LookupBytes('A', a.offsets[0]) + LookupBytes('A', a.offsets[1]) +
                                 LookupBytes('A', a.offsets[2] + gammaShift) + LookupBytes('B', b.offsets[0]) +
                                 LookupBytes('B', b.offsets[1]) + LookupBytes('C', c.offsets[0]));
        dir.Write("DOC.DCA", a.File());
        dir.Write("DOC.DCB", b.File());
        dir.Write("DOC.DCC", c.File());
    }
    // Volume A from its byte `from` to the one before `to`.
    std::string A(std::size_t from, std::size_t to) const { return a.text.substr(from, to - from); }
};

// The run looks at the keyboard after every byte, and so takes the script's next key
// as one pressed while printing: a wait after each key that starts or resumes a run
// lets it finish first.
const std::string kGo = "key Enter\nwait 60\n";

std::string Downs(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "key Down\n";
    return s;
}

// The letters of the disk prompts the dumps show, in order.
std::string Prompts(const std::vector<Dump>& dumps) {
    std::string letters;
    for (const Dump& d : dumps) {
        std::size_t at = d.rows[10].find("Insert Diskette ");
        if (at != std::string::npos) letters += d.rows[10][at + 16];
    }
    return letters;
}

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

TEST(Print, OneTopicIsSentWithItsMarginAndAFormFeed) {
    Doc doc;
    RunResult r = RunPagelamp({doc.path}, Downs(1) + "key F2\ndump\nkey F4\ndump\n" + kGo + "dump\nkey Esc\n");
    // Byte for byte: the heading line without its mark, then the text up to the CR that
    // stands before the next topic's offset.
    EXPECT_EQ(r.printed,
              kMargin + "Beta\r\n" + kMargin + "beta one, a line of some length\r\n" + kMargin + "beta two, and then a third\r\f");
    EXPECT_EQ(r.printJobs, 1);
    std::vector<Dump> d = ParseDumps(r.dumps);
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0].rows[23], std::string(20, ' ') + "Choose last topic to print; press F4." + std::string(23, ' '));
    EXPECT_EQ(d[1].rows[9], std::string(28, ' ') + "Align paper in printer." + std::string(29, ' '));
    EXPECT_EQ(d[1].rows[11], std::string(21, ' ') + "Press Enter to print or Esc to cancel." + std::string(21, ' '));
    for (const auto& attrs : d[1].attrs) EXPECT_EQ(attrs, Repeat("0f", 80));
    EXPECT_NE(d[2].rows[1].find(">Beta"), std::string::npos) << "back on the list as it was";
    EXPECT_EQ(d[2].rows[23], std::string(80, ' ')) << "the marks are cleared";
    EXPECT_EQ(r.tones, "");
}

struct RangeCase {
    const char* what;
    std::string keys;  // from the list with the first entry selected; a dump at each prompt
    std::string expected;
    std::string prompts;  // the diskettes asked for
};

TEST(Print, RangesRunFromAHeadingToJustBeforeTheNextTopicAcrossVolumes) {
    Doc doc;
    const auto& ao = doc.a.offsets;
    const std::string& A = doc.a.text;
    const std::string& B = doc.b.text;
    const std::string& C = doc.c.text;
    const std::vector<RangeCase> cases = {
        {"F4 on an entry, then F2 on a later one: the marks are exchanged",
         "key F4\n" + Downs(2) + "key F2\n" + kGo, Stream(doc.A(ao[1], ao[2] - 1)) + "\f", ""},
        {"the last entry runs to the end of its volume",
         Downs(5) + "key F2\nkey F4\n" + kGo + "dump\n" + kGo, Stream(C) + "\f", "C"},
        {"a range whose next topic is at offset 0 of the next volume asks for it, and ends before it",
         Downs(2) + "key F2\nkey F4\n" + kGo + "dump\n" + kGo, Stream(A.substr(ao[2])) + "\f", "B"},
        {"a range over volumes",
         Downs(1) + "key F2\n" + Downs(3) + "key F4\n" + kGo + "dump\n" + kGo + "dump\n" + kGo,
         Stream(A.substr(ao[1]) + B) + "\f", "BC"},
        {"F6: every volume from its first byte", "key F6\n" + kGo + "dump\n" + kGo + "dump\n" + kGo,
         Stream(A + B + C) + "\f", "BC"},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        Doc fresh;
        RunResult r = RunPagelamp({fresh.path}, c.keys + "dump\nkey Esc\n");
        EXPECT_EQ(r.printed, c.expected);
        EXPECT_EQ(r.printJobs, 1);
        std::vector<Dump> d = ParseDumps(r.dumps);
        EXPECT_EQ(Prompts(d), c.prompts);
        ASSERT_FALSE(d.empty());
        EXPECT_EQ(d.back().rows[23], std::string(80, ' ')) << "the marks are cleared";
    }
}

TEST(Print, ARangeEndingRightAfterALineEndSendsItsMarginAndTheFormFeed) {
    Doc doc(1);  // Gamma's offset points one byte into its heading line
    RunResult r = RunPagelamp({doc.path}, Downs(1) + "key F2\nkey F4\n" + kGo + "key Esc\n");
    EXPECT_EQ(r.printed, Stream(doc.A(doc.a.offsets[1], doc.a.offsets[2])) + "\f");
    EXPECT_EQ(r.printed.substr(r.printed.size() - 23), "\r\n" + kMargin + "\f");
}

TEST(Print, EqualMarksPrintNothingAndSendNoFormFeed) {
    Doc doc;
    RunResult r = RunPagelamp({doc.path}, "key F4\ndump\nkey Down\nkey F2\n" + kGo + "dump\nkey Esc\n");
    std::vector<Dump> d = ParseDumps(r.dumps);
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].rows[23], std::string(20, ' ') + "Choose first topic to print; press F2." + std::string(22, ' '));
    EXPECT_EQ(r.printed, "");
    EXPECT_EQ(r.printJobs, 0);
    EXPECT_EQ(d[1].rows[23], std::string(80, ' '));
}

TEST(Print, EscWhilePrintingStopsTheRunAndStillEndsThePage) {
    // Esc is looked for at the first byte, then every 512 bytes: a volume of long lines.
    TempDir dir;
    VolumeBuilder a;
    a.Topic("Long", std::vector<std::string>(100, std::string(38, 'x')));
    dir.Write("DOC.CON", Lines({"Long ...... 1"}) + "\x1a");
    dir.Write("DOC.LUT", LookupBytes('A', 0));
    dir.Write("DOC.DCA", a.File());
    const std::string path = (dir.path() / "DOC").string();
    for (const auto& [wait, bytes] : std::vector<std::pair<std::string, std::size_t>>{{"", 1}, {"wait 0.002\n", 1025}}) {
        SCOPED_TRACE(wait);
        // The wait lets the run take some bytes before Esc arrives.
        RunResult r = RunPagelamp({path}, "key F6\nkey Enter\n" + wait + "key Esc\ndump\nkey Esc\n");
        EXPECT_EQ(r.printed, Stream(a.text.substr(0, bytes)) + "\f");
        EXPECT_EQ(r.printJobs, 1);
        EXPECT_EQ(r.status, 0);
    }
}

TEST(Print, EscAtADiskPromptEndsTheRunWithoutAFormFeed) {
    Doc doc;
    RunResult r = RunPagelamp({doc.path}, "key F6\n" + kGo + "key Esc\ndump\nkey Esc\n");
    EXPECT_EQ(r.printed, Stream(doc.a.text)) << "what was printed stays printed";
    EXPECT_EQ(r.printJobs, 1);
    std::vector<Dump> d = ParseDumps(r.dumps);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_NE(d[0].rows[0].find(">Alpha"), std::string::npos);
}

TEST(Print, EscAtThePreparationScreenPrintsNothingAndClearsTheMarks) {
    Doc doc;
    RunResult r = RunPagelamp({doc.path}, "key F2\nkey F4\ntype x\nkey Esc\ndump\nkey Esc\n");
    EXPECT_EQ(r.printed, "");
    EXPECT_EQ(r.printJobs, 0);
    std::vector<Dump> d = ParseDumps(r.dumps);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].rows[23], std::string(80, ' '));
}

TEST(Print, APrinterNotReadyIsAskedForUntilItIsOrTheReaderGivesUp) {
    const std::string check = std::string(23, ' ') + "Make sure printer is switched on." + std::string(24, ' ');
    {
        Doc doc;
        RunResult r = RunPagelamp({doc.path}, "printer offline\nkey F2\nkey F4\nkey Enter\ndump\n"
                                              "printer online\n" + kGo + "key Esc\n");
        std::vector<Dump> d = ParseDumps(r.dumps);
        ASSERT_EQ(d.size(), 1u);
        EXPECT_EQ(d[0].rows[7], check);
        EXPECT_EQ(r.tones, "800 4\n");
        EXPECT_EQ(r.printed, Stream(doc.A(doc.a.offsets[0], doc.a.offsets[1] - 1)) + "\f");
    }
    {
        Doc doc;
        RunResult r = RunPagelamp({doc.path}, "printer offline\nkey F2\nkey F4\nkey Enter\nkey Enter\nkey Esc\ndump\n");
        EXPECT_EQ(r.tones, "800 4\n800 4\n") << "asked again at each Enter";
        EXPECT_EQ(r.printed, "");
        EXPECT_EQ(r.printJobs, 0);
        EXPECT_EQ(ParseDumps(r.dumps).at(0).rows[23], std::string(80, ' '));
    }
}

TEST(Print, APrinterThatRefusesTheJobIsAskedAgainOrTheJobIsDropped) {
    // The printer goes off while the run takes its bytes: the job is refused when handed over.
    const std::string run = "key F2\nkey F4\nkey Enter\nprinter offline\nwait 60\ndump\n";
    {
        Doc doc;
        RunResult r = RunPagelamp({doc.path}, run + "printer online\n" + kGo + "key Esc\n");
        std::vector<Dump> d = ParseDumps(r.dumps);
        ASSERT_EQ(d.size(), 1u);
        EXPECT_NE(d[0].rows[7].find("Make sure printer is switched on."), std::string::npos);
        EXPECT_EQ(r.printed, Stream(doc.A(doc.a.offsets[0], doc.a.offsets[1] - 1)) + "\f");
        EXPECT_EQ(r.printJobs, 1);
    }
    {
        Doc doc;
        RunResult r = RunPagelamp({doc.path}, run + "key Esc\nwait 60\nprinter online\nkey Esc\n");
        EXPECT_EQ(r.printed, "") << "nothing of a dropped job is printed";
        EXPECT_EQ(r.printJobs, 0);
        EXPECT_EQ(r.status, 0);
    }
}

TEST(Print, FortyColumnsMoveThePreparationScreen) {
    Doc doc;
    RunResult r = RunPagelamp({doc.path}, "printer offline\nkey F6\nkey Enter\ndump\nkey Esc\nkey Esc\n", 40);
    std::vector<Dump> d = ParseDumps(r.dumps);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].rows[7], std::string(3, ' ') + "Make sure printer is switched on." + std::string(4, ' '));
    EXPECT_EQ(d[0].rows[9], std::string(8, ' ') + "Align paper in printer." + std::string(9, ' '));
    EXPECT_EQ(d[0].rows[11], " Press Enter to print or Esc to cancel. ");
}

}  // namespace
