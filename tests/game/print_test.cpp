// PRINT: the bytes on paper, and the prompt when the printer refuses.
#include <gtest/gtest.h>

#include <set>

#include "game/print/printout.h"
#include "solve_harness.h"
#include "tests/platform/forwarding_host.h"

using gametest::Line;
using gametest::Text;
using namespace solvetest;

namespace {

const std::string kEmpty = "\r\n";
// A message line fills the 80-column paper and so ends twice; a 40-column line once.
std::string LineEnd() { return gametest::Is80() ? "\r\n\r\n" : "\r\n"; }
// At 38 characters the prompt fits even a 40-column row, and column 38 is its last cell.
const std::string kPrompt = "Check Printer, Press a key. ESC=Cancel";

std::string Times(int n, const std::string& s) {
    std::string out;
    while (n-- > 0) out += s;
    return out;
}

// One message to print and the exact bytes it must leave; lines not given stay blank on the board.
struct Printout {
    const char* name;
    std::vector<std::string> lines;  // message lines 1-4
    bool fromFile;
    bool hidden;
    std::string paper;
};

TEST(Printout, BytesOnPaper) {
    const std::string title = "SECRET OF THE OLD MILL        ";  // 30 characters
    // Each paper is four empty lines, then two more before each message line that isn't blank; a
    // blank one adds nothing, not even spacing. A puzzle from the file has its title on a line
    // after the first four.
    const Printout cases[] = {
        {"typed, two lines", {"IFMMP, XPSME", "BMM XFMM"}, false, false,
         Times(4, kEmpty) + Times(2, kEmpty) + Line("IFMMP, XPSME") + LineEnd() + Times(2, kEmpty) +
             Line("BMM XFMM") + LineEnd()},
        {"from the file: the title", {"IFMMP", "", "", "BMM XFMM"}, true, false,
         Times(4, kEmpty) + title + kEmpty + Times(2, kEmpty) + Line("IFMMP") + LineEnd() + Times(2, kEmpty) +
             Line("BMM XFMM") + LineEnd()},
        {"only line 3", {"", "", "XFMM"}, false, false, Times(4, kEmpty) + Times(2, kEmpty) + Line("XFMM") + LineEnd()},
        {"blank message", {}, false, false, Times(4, kEmpty)},
        {"blank message from the file", {}, true, false, Times(4, kEmpty) + title + kEmpty},
        {"hidden letters print as cipher letters", {"IFMMP"}, false, true,
         Times(4, kEmpty) + Times(2, kEmpty) + Line("IFMMP") + LineEnd()},
    };
    for (const auto& c : cases) {
        gametest::Bench b;
        for (std::size_t i = 0; i < c.lines.size(); ++i) b.g.puzzle.board.message[i] = Line(c.lines[i]);
        b.g.puzzle.PuzzleFromFile = c.fromFile;
        b.g.file.PuzzleTitle = "SECRET OF THE OLD MILL";  // shorter than its field: padded to 30
        b.g.puzzle.HiddenLetters = c.hidden;
        game::PrintPuzzle(b.g);
        EXPECT_EQ(b.host.Printed(), c.paper) << c.name;
        EXPECT_EQ(b.host.PrintJobs(), 1) << c.name << ": one printout, one job";
    }
}

// The first F9 comes during solving with H already placed, the other two after F3 has put the
// answer on screen. All three must give the same bytes, taken from the cipher text: HELLO under
// the shift key prints as IFMMP.
TEST(Printout, F9InSolveModeAndWhenFinishedPrintsTheCryptogramOnly) {
    auto r = Encoded(kHello, "key Alt+I\ntype H\nwait 2\nkey F9\nkey F3 F9 F9\n");
    const auto& h = r->host();
    const std::string paper = Times(6, kEmpty) + Line("IFMMP, XPSME 42!") + LineEnd() + Times(2, kEmpty) +
                              Line("BMM XFMM") + LineEnd();
    EXPECT_EQ(h.Printed(), paper + paper + paper) << "the player's letters and the answer never print";
    EXPECT_EQ(h.PrintJobs(), 3);
    EXPECT_EQ(r->ended, Next::Finished);
    // Waiting leaves clock tones in the record, so only the 800 tone is looked for, not silence.
    EXPECT_EQ(h.Tones().find("800 "), std::string::npos) << "no beep";
}

// The printer refuses the write numbered `refuseWrite` (from 1) and the first
// hand-over when `refuseHandOver`; everything else goes to the headless printer.
class FlakyPrinterHost final : public platformtest::ForwardingHost {
public:
    FlakyPrinterHost(std::string_view script, int refuseWrite, bool refuseHandOver)
        : ForwardingHost(script), refuseWrite_(refuseWrite), refuseHandOver_(refuseHandOver) {}
    // The count goes up before the comparison, so a refused write uses up its number: with
    // refuseWrite 7 the retry is write 8 and gets through. 0 never matches, which is how a case
    // asks for no refused write. Refused bytes don't reach the headless printer, so a retry can't
    // double them on paper.
    int PrintWrite(std::string_view bytes) override {
        if (++writes_ == refuseWrite_) return 25;
        return inner.PrintWrite(bytes);
    }
    // std::exchange reads the flag and clears it in one step, so the first hand-over fails and the
    // next one goes through.
    int PrintEnd() override { return std::exchange(refuseHandOver_, false) ? 25 : inner.PrintEnd(); }
    int NativeColumns() const override { return gametest::W(); }

private:
    int writes_ = 0, refuseWrite_;
    bool refuseHandOver_;
};

TEST(PrinterTrouble, AnyKeySendsTheFailedLineAgainAndEscGivesUp) {
    struct Case {
        const char* name;
        int refuseWrite;
        bool refuseHandOver;
        const char* answer;
        bool printed;
    };
    // Six empty lines go out as writes 1 to 6, which makes write 7 the first message line.
    const Case cases[] = {
        {"a message line refused, then retried", 7, false, "type x", true},
        {"the first empty line refused, a function key retries", 1, false, "key F1", true},
        {"the hand-over refused, then retried", 0, true, "key Enter", true},
        {"a message line refused, Esc", 7, false, "key Esc", false},
        {"the hand-over refused, Esc", 0, true, "key Esc", false},
    };
    const std::string paper = Times(6, kEmpty) + Line("IFMMP, XPSME") + LineEnd() + Times(2, kEmpty) +
                              Line("BMM XFMM") + LineEnd();
    for (const auto& c : cases) {
        // The dump stands first in the script, so the screen is kept while the prompt waits,
        // before the answer takes it away.
        FlakyPrinterHost host(std::string("dump\n") + c.answer + "\n", c.refuseWrite, c.refuseHandOver);
        game::Game g(host, gametest::Ed());
        game::StartUp(g);
        game::EnterComposeMode(g);
        g.puzzle.board.message[0] = Line("IFMMP, XPSME");
        g.puzzle.board.message[2] = Line("BMM XFMM");
        // Start from a colour other than the prompt's, so that finding 3 afterwards proves the
        // prompt set it and left it.
        console::SetColors(g.con, 2);
        game::PrintPuzzle(g);
        // After Esc the paper is empty even where earlier writes were taken: with write 7 refused,
        // six empty lines had already gone through, and none of them may show.
        EXPECT_EQ(host.inner.Printed(), c.printed ? paper : "") << c.name;
        EXPECT_EQ(host.inner.PrintJobs(), c.printed ? 1 : 0) << c.name;
        // The prompt stood on row 25 in colour 3 while the key was awaited; then the row was cleared.
        const std::string& dump = host.inner.Dumps();
        // The prompt is padded to the edge of its row: 42 blanks follow it at 80 columns, 2 at 40.
        EXPECT_NE(dump.find(kPrompt + std::string(gametest::Cols() - kPrompt.size(), ' ') + "\n"), std::string::npos) << c.name;
        EXPECT_EQ(Text(host, 25, 1, gametest::W()), std::string(gametest::Cols(), ' ')) << c.name;
        EXPECT_EQ(gametest::Attr(host, 25, 1), 3) << c.name;
        EXPECT_EQ(gametest::Attr(host, 25, 38), 3) << c.name;
        EXPECT_EQ(g.con.foreground, 3) << c.name << ": the colour stays 3";
        EXPECT_EQ(host.inner.Tones(), "") << c.name << ": no beep";
    }
}

TEST(PrinterTrouble, OfflineThenOnlineInSolveModeKeepsTheClockAndTheBoard) {
    // Each run ends when the solve loop next looks at the keyboard, before the clock is read again.
    const std::string solve = "key Alt+I\ntype H\nwait 3\n";
    auto online = Encoded(kHello, solve + "key F9\n");
    // The q is used up by the prompt as its key. If it reached the solve loop as well, it would
    // change the board and the row comparison below would fail.
    auto retried = Encoded(kHello, solve + "printer offline\nkey F9\ndump\nwait 5\nprinter online\ntype q\n");
    auto cancelled = Encoded(kHello, solve + "printer offline\nkey F9\nwait 5\nkey Esc\n");
    const std::string paper = Times(6, kEmpty) + Line("IFMMP, XPSME 42!") + LineEnd() + Times(2, kEmpty) +
                              Line("BMM XFMM") + LineEnd();
    // With no time on the clock, the equal times checked below would prove nothing.
    EXPECT_GT(online->solve().ElapsedSeconds, 0);
    for (auto* r : {retried.get(), cancelled.get()}) {
        const auto& h = r->host();
        EXPECT_EQ(r->solve().ElapsedSeconds, online->solve().ElapsedSeconds) << "time at the prompt is not counted";
        // Row 25 is checked apart because the prompt used it; row 23, with the clock, is compared
        // here.
        for (int row = 1; row <= 24; ++row) EXPECT_EQ(gametest::Row(h, row), gametest::Row(online->host(), row)) << row;
        EXPECT_EQ(Text(h, 25, 1, gametest::W()), std::string(gametest::Cols(), ' '));
        EXPECT_EQ(h.Tones().find("800 "), std::string::npos) << "no beep";
    }
    EXPECT_EQ(online->host().Printed(), paper);
    EXPECT_EQ(retried->host().Printed(), paper);
    EXPECT_NE(retried->host().Dumps().find(kPrompt), std::string::npos);
    EXPECT_EQ(cancelled->host().Printed(), "");
    EXPECT_EQ(cancelled->host().PrintJobs(), 0);
}

}  // namespace
