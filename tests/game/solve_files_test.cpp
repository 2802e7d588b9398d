// Completion of a puzzle read from the puzzle file: the statistics are written
// only for a solve without hints and without ANSWER, and READ goes on from there.
#include <gtest/gtest.h>

#include "files_fixture.h"
#include "solve_harness.h"

using gametest::Play;
using gametest::Text;
using namespace filestest;

namespace {

// Plain HI is cipher IJ under the shift key: Alt+I H, Alt+J I solves it.
const std::string kSolveHi = "key Alt+I\ntype H\nkey Alt+J\ntype I\n";

Puzzle KeyedHi() {
    Puzzle p{{"HI", "", "", ""}, "GREETING"};
    p.keyed = true;
    return p;
}

TEST(SolveFromFile, OnlyASolveWithoutHelpIsRecorded) {
    struct Case {
        const char* name;
        const char* help;
        double solves;
    };
    const Case cases[] = {
        {"no help", "", 1},
        {"one hint", "key Alt+I F1\n", 0},
        {"answer", "key F3\n", 0},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteBytes("PUZ", PuzzleFile({KeyedHi()}));
        // 2.5 s of waiting: ticks at one and two seconds show 0:00 and 0:01.
        auto h = Play(OpenKeys("puz", "abc") + "key F8\nwait 2.5\n" + c.help + kSolveHi + "key F6 F6\n");
        const auto r = RecordAt(ReadBytes("PUZ"), 2);
        EXPECT_EQ(game::GetReal(r, game::kSolveCountField), c.solves) << c.name;
        EXPECT_EQ(game::GetReal(r, game::kTotalTimeField), c.solves) << c.name;
        // SAVE is not offered for a puzzle from the file: the finished state stays.
        EXPECT_EQ(Text(*h, 3, 1, 4), "\xB3***") << c.name;
    }
}

TEST(SolveFromFile, ReadAfterCompletionStartsTheNextPuzzle) {
    TempDir dir;
    Puzzle second{{"OTHER", "", "", ""}, "NEXT"};
    WriteBytes("PUZ", PuzzleFile({KeyedHi(), second}));
    const std::string open = OpenKeys("puz", "abc") + "key F8\n" + kSolveHi;
    auto finished = Play(open);
    EXPECT_EQ(Text(*finished, 22, gametest::Is80() ? 26 : 15, gametest::Is80() ? 7 : 4), gametest::Is80() ? "<- READ" : "READ");
    auto next = Play(open + "key F8\n");
    EXPECT_EQ(gametest::Row(*next, 6), gametest::Line("OTHER"));
    EXPECT_NE(gametest::Row(*next, 3).find("SOLUTION OVER"), std::string::npos);
}

}  // namespace
