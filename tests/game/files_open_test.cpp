// FILE: new, refused, foreign and existing files, the player table, errors.
#include <sys/stat.h>

#include "console/console.h"
#include "files_fixture.h"
#include "game/files/file_access.h"
#include "game/files/puzzle_file.h"
#include "game/frame.h"
#include "platform/program.h"

using namespace filestest;
using gametest::Attr;
using gametest::Bench;
using gametest::Text;

namespace {


// A compose screen on which FILE runs with the script's keys; false when the
// script ended while the game was still waiting for a key.
struct FileRun {
    explicit FileRun(const std::string& script) : b(script) { game::EnterComposeMode(b.g); }
    bool Open() {
        try {
            game::OpenPuzzleFile(b.g);
            return true;
        } catch (const platform::ScriptEnded&) {
            return false;
        }
    }
    std::string Row25() const { return Text(b.host, 25, 1, game::W - 1); }
    std::string ReadLabel() const { return Text(b.host, 22, game::kEdition.legendRightColumn, k80 ? 7 : 4); }
    Bench b;
    game::State& s() { return b.g.s; }
};

std::string Shown(const std::string& message) {
    std::string row = message + kTail;
    row.resize(static_cast<std::size_t>(game::W - 1), ' ');
    return row;
}

TEST(FileCommand, NewFileAnsweredYesHoldsOneHeaderWithThePlayer) {
    TempDir dir;
    FileRun r("type puz.dat\nkey Enter\ntype y\nkey Enter\ntype ab\nkey Enter\n");
    ASSERT_TRUE(r.Open());
    game::Record expected = game::NewHeader();
    game::SetText(expected, game::PlayerInitialsField(0), "AB ");
    game::SetInt(expected, game::PlayerLastRecord(0), 1);
    EXPECT_EQ(ReadBytes("PUZ.DAT"), Bytes(expected.begin(), expected.end()));
    EXPECT_TRUE(r.s().FileOpen);
    EXPECT_EQ(r.s().FileName, "PUZ.DAT       ");
    EXPECT_EQ(r.s().PlayerInitials, "AB ");
    EXPECT_EQ(r.s().PlayerSlot, 0);
    EXPECT_EQ(r.s().CurrentRecord, 1);
    EXPECT_EQ(r.s().RecordCount, 1);
    // The FILE line in capitals; no READ label for a file without puzzles.
    const std::string label = k80 ? "FILE    -> " : "FILE ";
    EXPECT_EQ(Text(r.b.host, 19, kStatusColumn, static_cast<int>(label.size()) + 14), label + "PUZ.DAT       ");
    EXPECT_EQ(Attr(r.b.host, 19, kStatusColumn), 6);
    EXPECT_EQ(Attr(r.b.host, 19, kStatusColumn + static_cast<int>(label.size())), 3);
    EXPECT_EQ(r.ReadLabel(), std::string(k80 ? 7 : 4, ' '));
    EXPECT_EQ(r.Row25(), std::string(game::W - 1, ' '));
    EXPECT_EQ(r.b.g.con.foreground, 2);
    EXPECT_EQ(r.b.host.screen.cursorRow, 6);
    EXPECT_EQ(r.b.host.screen.cursorCol, 1);
}

TEST(FileCommand, NewFileQuestionIsAskedUntilYOrNAndNLeavesNoFile) {
    TempDir dir;
    FileRun r("type NEWONE\nkey Enter\nkey Enter\ntype x\nkey Enter\ntype n\nkey Enter\n");
    ASSERT_TRUE(r.Open());
    EXPECT_FALSE(r.s().FileOpen);
    EXPECT_FALSE(std::filesystem::exists("NEWONE"));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path));
}

TEST(FileCommand, ForeignFileIsRefusedAndLeftUntouched) {
    TempDir dir;
    Bytes foreign(1000, 'x');
    game::Record badCount = game::NewHeader();
    game::SetInt(badCount, game::kRecordCountField, 0);
    const Bytes files[] = {foreign, Bytes(badCount.begin(), badCount.end()), Bytes{1, 2, 3}};
    for (const Bytes& bytes : files) {
        WriteBytes("OTHER", bytes);
        FileRun r("type other\nkey Enter\n");
        r.s().RecordCount = 7;
        ASSERT_FALSE(r.Open());  // waiting for the key of the message
        EXPECT_EQ(r.Row25(), Shown("Not Quill File"));
        EXPECT_EQ(r.b.host.Tones(), "800 4\n");
        EXPECT_FALSE(r.s().FileOpen);
        EXPECT_EQ(r.s().RecordCount, 0);
        EXPECT_FALSE(console::RecordFileOpen(r.b.g.con));
        EXPECT_EQ(ReadBytes("OTHER"), bytes);
    }
}

TEST(FileCommand, ReturningPlayerContinuesAndTheReadLabelShows) {
    TempDir dir;
    const Bytes file = PuzzleFile({{}, {}, {}}, {{"XY ", 4}, {"ABC", 3}});
    WriteBytes("PUZ", file);
    FileRun r(OpenKeys("puz", "abc").substr(7));  // without the F4: FILE is called directly
    ASSERT_TRUE(r.Open());
    EXPECT_EQ(r.s().PlayerSlot, 1);
    EXPECT_EQ(r.s().CurrentRecord, 3);
    EXPECT_EQ(r.s().RecordCount, 4);
    EXPECT_EQ(r.ReadLabel(), k80 ? "<- READ" : "READ");
    EXPECT_EQ(ReadBytes("PUZ"), file);  // the entry was written back as it stood
}

TEST(FileCommand, InitialsArePaddedAndANewPlayerTakesTheFirstFreeEntry) {
    TempDir dir;
    WriteBytes("PUZ", PuzzleFile({{}}, {{"XY ", 2}}));
    FileRun r("type puz\nkey Enter\ntype x\nkey Enter\n");
    ASSERT_TRUE(r.Open());
    const game::Record h = RecordAt(ReadBytes("PUZ"), 1);
    EXPECT_EQ(r.s().PlayerSlot, 1);
    EXPECT_EQ(game::GetText(h, game::PlayerEntry(1)), std::string("X  \x01\x00", 5));
    EXPECT_EQ(r.s().CurrentRecord, 1);
}

TEST(FileCommand, FiftyFirstPlayerIsAdmittedAtTheEnd) {
    TempDir dir;
    std::vector<Player> players;
    players.reserve(50);
    for (int k = 0; k < 50; ++k) players.push_back({"P" + std::to_string(10 + k), 2 + k % 3});
    WriteBytes("PUZ", PuzzleFile({{}, {}, {}}, players));
    FileRun r("type puz\nkey Enter\ntype new\nkey Enter\n");
    ASSERT_TRUE(r.Open());
    const game::Record h = RecordAt(ReadBytes("PUZ"), 1);
    EXPECT_EQ(r.s().PlayerSlot, 49);
    EXPECT_EQ(r.s().CurrentRecord, 1);
    EXPECT_EQ(game::GetText(h, game::PlayerInitialsField(0)), "P11");
    EXPECT_EQ(game::GetText(h, game::PlayerInitialsField(48)), "P59");
    EXPECT_EQ(game::GetText(h, game::PlayerEntry(49)), std::string("NEW\x01\x00", 5));
}

TEST(FileCommand, FileIdDifferingOnlyInCaseFindsTheFile) {
    TempDir dir;
    const Bytes file = PuzzleFile({{}}, {});
    WriteBytes("mixed.Dat", file);
    FileRun r("type A:mixed.dat\nkey Enter\ntype q\nkey Enter\n");
    ASSERT_TRUE(r.Open());
    EXPECT_TRUE(r.s().FileOpen);
    EXPECT_EQ(r.s().FileName, "A:MIXED.DAT   ");
    EXPECT_EQ(game::GetText(RecordAt(ReadBytes("mixed.Dat"), 1), game::PlayerInitialsField(0)), "Q  ");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1);
}

TEST(FileCommand, OpenFileIsClosedWithProgressEvenWhenThePlayerGivesUp) {
    TempDir dir;
    WriteBytes("ONE", PuzzleFile({{}, {}, {}}, {{"ABC", 1}}));
    FileRun r("type one\nkey Enter\ntype abc\nkey Enter\ntype bad*\nkey Enter\nkey Esc\n");
    ASSERT_TRUE(r.Open());
    r.s().CurrentRecord = 3;
    ASSERT_TRUE(r.Open());
    EXPECT_FALSE(r.s().FileOpen);
    EXPECT_EQ(game::GetInt(RecordAt(ReadBytes("ONE"), 1), game::PlayerLastRecord(0)), 3);
    EXPECT_EQ(Text(r.b.host, 19, kStatusColumn, k80 ? 25 : 19), std::string(k80 ? 25 : 19, ' '));
    EXPECT_EQ(r.ReadLabel(), std::string(k80 ? 7 : 4, ' '));
    EXPECT_EQ(r.Row25(), std::string(game::W - 1, ' '));
    EXPECT_EQ(game::ClearScores(r.b.g), game::Next::ComposeKey);
    EXPECT_EQ(r.Row25(), std::string(game::W - 1, ' '));
}

TEST(FileCommand, EveryOpenErrorShowsItsMessage) {
    const struct {
        int code;
        const char* message;
    } cases[] = {{52, "Bad file name"},  {64, "Bad file name"},  {67, "Bad file name"},
                 {70, "Write Prot."},    {71, "Disk Not Ready"}, {72, "Disk Error"},
                 {57, "Device Error"},   {61, "Disk Full"},      {68, "Device Unavail"},
                 {53, "Error 53 "},      {75, "Error 75 "}};
    for (const auto& c : cases) {
        TempDir dir;
        FileRun r("type puz\nkey Enter\n");
        r.b.g.con.injectedErrors[static_cast<std::size_t>(console::RecordOp::Open)].push_back(c.code);
        ASSERT_FALSE(r.Open());
        EXPECT_EQ(r.Row25(), Shown(c.message)) << c.code;
        EXPECT_EQ(r.b.host.Tones(), "800 4\n");
        EXPECT_TRUE(std::filesystem::is_empty(dir.path));
    }
}

TEST(FileCommand, AnyKeyAsksForTheIdAgainEscGivesUp) {
    TempDir dir;
    WriteBytes("PUZ", PuzzleFile({{}}, {}));
    FileRun r("type nope?\nkey Enter\nkey Enter\ntype puz\nkey Enter\nkey Esc\n");
    r.b.g.con.injectedErrors[static_cast<std::size_t>(console::RecordOp::Open)].push_back(71);
    ASSERT_TRUE(r.Open());
    // A bad id first, then the injected "Disk Not Ready" on the good one, then Esc.
    EXPECT_FALSE(r.s().FileOpen);
    EXPECT_EQ(r.s().FileName, "PUZ           ");
    EXPECT_EQ(r.b.host.Tones(), "800 4\n800 4\n");
    EXPECT_EQ(ReadBytes("PUZ"), PuzzleFile({{}}, {}));
}

TEST(FileCommand, DirectoryNameIsReportedAndNothingIsMade) {
    TempDir dir;
    std::filesystem::create_directory("SUB");
    FileRun r("type sub\nkey Enter\n");
    ASSERT_FALSE(r.Open());
    EXPECT_EQ(r.Row25(), Shown("Error 75 "));
    EXPECT_FALSE(r.s().FileOpen);
}

TEST(FileCommand, HeaderWriteFailingAfterOpenEndsTheGameNamingTheFailure) {
    TempDir dir;
    std::filesystem::create_symlink("/dev/full", "FULL");
    FileRun r("type full\nkey Enter\ntype y\nkey Enter\n");
    try {
        r.Open();
        FAIL() << "the game went on";
    } catch (const platform::FatalError& e) {
        EXPECT_NE(e.message.find("FULL"), std::string::npos) << e.message;
        EXPECT_NE(e.message.find("Disk Full"), std::string::npos) << e.message;
    }
}

TEST(FileCommand, HeaderTransfersFailingAfterOpenEndTheGame) {
    const console::RecordOp ops[] = {console::RecordOp::Read, console::RecordOp::Length, console::RecordOp::Write,
                                     console::RecordOp::Lock};
    for (auto op : ops) {
        TempDir dir;
        const Bytes file = PuzzleFile({{}}, {});
        WriteBytes("PUZ", file);
        FileRun r("type puz\nkey Enter\ntype a\nkey Enter\n");
        r.b.g.con.injectedErrors[static_cast<std::size_t>(op)].push_back(72);
        EXPECT_THROW(r.Open(), platform::FatalError) << static_cast<int>(op);
        EXPECT_EQ(ReadBytes("PUZ"), file);
    }
}

// Through the frame: F4 in compose mode, then EXIT stores the progress.
TEST(FileCommand, FileKeyOpensAndExitCloses) {
    TempDir dir;
    WriteBytes("PUZ", PuzzleFile({{}, {}}, {{"ABC", 2}}));
    auto h = gametest::Play(OpenKeys("puz", "abc") + "dump\nkey F2\n");
    EXPECT_NE(h->Dumps().find(k80 ? "FILE    -> PUZ" : "FILE PUZ"), std::string::npos);
    const game::Record header = RecordAt(ReadBytes("PUZ"), 1);
    EXPECT_EQ(game::GetInt(header, game::PlayerLastRecord(0)), 2);
    EXPECT_EQ(game::GetText(header, game::kSignature), "QUILL-RIDDLE");
}

}  // namespace
