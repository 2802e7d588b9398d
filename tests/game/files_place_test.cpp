// The player's place in the file after every READ, whatever way the game is left,
// and puzzles that another program adds while the file is open.
#include "console/console.h"
#include "files_fixture.h"

using namespace filestest;
using game::Next;
using gametest::Line;
using gametest::Text;

namespace {

Puzzle Typed(const std::string& first) { return Puzzle{{first, "", "", ""}, first}; }

// The PUZZLE line of the status block for single-digit figures.
std::string PuzzleLine(int number, int count) {
    const std::string n = std::to_string(number), c = std::to_string(count);
    return gametest::Is80() ? "PUZZLE  ->   " + n + "   of  " + c + " " : "PUZZLE  " + n + "  of  " + c + "   ";
}

// Appends a puzzle as another program would: the record after the last, then the
// header's count, the rest of the header (the player table) as it is on disk.
void AppendOutside(const std::string& name, const Puzzle& p) {
    Bytes file = ReadBytes(name);
    game::Record header = RecordAt(file, 1);
    const int count = game::GetInt(header, game::kRecordCountField);
    file.resize(static_cast<std::size_t>(count) * game::kRecordLength);
    const game::Record r = PuzzleRecord(p);
    file.insert(file.end(), r.begin(), r.end());
    game::SetInt(header, game::kRecordCountField, count + 1);
    std::copy(header.begin(), header.end(), file.begin());
    WriteBytes(name, file);
}

// Two READs, then the game is left: by EXIT, or by a run that simply stops as a
// killed game does (nothing closes the file). Both leave the same bytes, and the
// next game goes on after the second puzzle.
TEST(PlayerPlace, GameLeftWithoutExitLeavesTheFileAsExitDoes) {
    Bytes start = PuzzleFile({Typed("ONE"), Typed("TWO"), Typed("THREE")}, {{"XYZ", 3}});
    start[0] = 0x00;                                           // the marker as read
    std::fill(start.begin() + 265, start.begin() + 395, 0x5A);  // the bytes after the signature
    const std::string reads = OpenKeys("puz", "abc") + "key F8 F2 F8\n";
    auto leave = [&](const std::string& script) {
        TempDir dir;
        WriteBytes("PUZ", start);
        gametest::Play(script);
        return ReadBytes("PUZ");
    };
    const Bytes killed = leave(reads);
    const Bytes exited = leave(reads + "key F2 F2\n");
    EXPECT_EQ(killed, exited);
    Bytes expected = start;
    const game::Field abc = game::PlayerEntry(1);
    const std::string entry = std::string("ABC") + '\x03' + '\x00';
    std::copy(entry.begin(), entry.end(), expected.begin() + abc.offset);
    EXPECT_EQ(killed, expected);

    TempDir dir;
    WriteBytes("PUZ", killed);
    const auto host = gametest::Play(OpenKeys("puz", "abc") + "key F8\n");
    EXPECT_EQ(Text(*host, 20, StatusColumn(), gametest::Is80() ? 23 : 19), PuzzleLine(3, 3));
    EXPECT_EQ(gametest::Row(*host, 6), Line("THREE"));
}

// After the scores were cleared the player's entry is free: READ, like closing,
// must not hand the place to whoever takes it next.
TEST(PlayerPlace, ReadAfterTheScoresWereClearedLeavesTheFreedEntryAlone) {
    TempDir dir;
    WriteBytes("PUZ", PuzzleFile({Typed("ONE"), Typed("TWO")}, {{"ABC", 2}}));
    gametest::Play(OpenKeys("puz", "abc") + "key Alt+F4 F8\n");
    EXPECT_EQ(game::GetText(RecordAt(ReadBytes("PUZ"), 1), game::kPlayerTable), std::string(250, '\0'));
}

// A place that cannot be written is reported as a failed READ is, and READ ends in
// compose mode; the next READ goes on from the place in memory.
TEST(PlayerPlace, PlaceThatCannotBeWrittenIsReportedAsReadFailures) {
    TempDir dir;
    WriteBytes("PUZ", PuzzleFile({Typed("ONE"), Typed("TWO")}));
    Session t("puz", "abc", "key Enter\n");
    t.g().con.injectedErrors[static_cast<std::size_t>(console::RecordOp::Write)].push_back(61);
    EXPECT_EQ(game::ReadNextPuzzle(t.g()), Next::Compose);
    EXPECT_EQ(t.b.host.Tones(), "800 4\n");
    EXPECT_EQ(t.f().CurrentRecord, 2);
    EXPECT_EQ(game::ReadNextPuzzle(t.g()), Next::SolveBegin);
    EXPECT_EQ(t.g().puzzle.board.message[0], Line("TWO"));
    EXPECT_EQ(game::GetInt(RecordAt(ReadBytes("PUZ"), 1), game::PlayerLastRecord(0)), 3);
}

// Another program appends while the game has the file open: READ counts the
// puzzles on disk, so the new ones follow the old before it wraps to the first.
TEST(ReadCommand, PuzzlesAddedWhileTheFileIsOpenAreReadBeforeWrapping) {
    TempDir dir;
    WriteBytes("PUZ", PuzzleFile({Typed("ONE"), Typed("TWO")}));
    Session t("puz", "abc");
    auto read = [&](const char* line, int number, int count) {
        ASSERT_EQ(game::ReadNextPuzzle(t.g()), Next::SolveBegin);
        EXPECT_EQ(t.g().puzzle.board.message[0], Line(line));
        EXPECT_EQ(t.Status(20), PuzzleLine(number, count));
    };
    read("ONE", 1, 2);
    AppendOutside("PUZ", Typed("THREE"));
    read("TWO", 2, 3);
    read("THREE", 3, 3);
    AppendOutside("PUZ", Typed("FOUR"));
    AppendOutside("PUZ", Typed("FIVE"));
    read("FOUR", 4, 5);
    read("FIVE", 5, 5);
    read("ONE", 1, 5);
    EXPECT_EQ(t.f().RecordCount, 6);
    // What the other program wrote is kept: the game wrote only its place.
    const game::Record header = RecordAt(ReadBytes("PUZ"), 1);
    EXPECT_EQ(game::GetInt(header, game::kRecordCountField), 6);
    EXPECT_EQ(game::GetInt(header, game::PlayerLastRecord(0)), 2);
}

}  // namespace
