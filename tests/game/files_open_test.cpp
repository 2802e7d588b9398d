// FILE: new, refused, foreign and existing files, the player table, errors.
#include <sys/stat.h>

#include <functional>
#include <optional>

#include "console/console.h"
#include "files_fixture.h"
#include "watched_host.h"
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
    // The script must hold the answers to FILE's prompts only, without the F4 key, because Open
    // calls the command directly.
    explicit FileRun(const std::string& script) : b(script) { game::EnterComposeMode(b.g); }
    // A false result is how tests stop at a message: the script has no key left to dismiss it, so
    // row 25 still shows it and can be read.
    bool Open() {
        try {
            game::OpenPuzzleFile(b.g);
            return true;
        } catch (const platform::ScriptEnded&) {
            return false;
        }
    }
    std::string Row25() const { return Text(b.host, 25, 1, gametest::W() - 1); }
    std::string ReadLabel() const { return Text(b.host, 22, gametest::Ed().frame.legendRightColumn, gametest::Is80() ? 7 : 4); }
    Bench b;
    game::Puzzle& p() { return b.g.puzzle; }
    game::FileState& f() { return b.g.file; }
};

// Padded to the width that Row25 reads, so a comparison also proves that nothing older is left to
// the right of the message.
std::string Shown(const std::string& message) {
    std::string row = message + kTail;
    row.resize(static_cast<std::size_t>(gametest::W() - 1), ' ');
    return row;
}

TEST(FileCommand, NewFileAnsweredYesHoldsOneHeaderWithThePlayer) {
    TempDir dir;
    // Three prompts in order: the file id, the new-file question, the initials. Lower case is
    // typed on purpose; id and initials are stored in capitals.
    FileRun r("type puz.dat\nkey Enter\ntype y\nkey Enter\ntype ab\nkey Enter\n");
    ASSERT_TRUE(r.Open());
    game::Record expected = game::NewHeader();
    game::SetText(expected, game::PlayerInitialsField(0), "AB ");
    // The place 1 is the header's own record, meaning no puzzle has been read yet; the first
    // puzzle is record 2.
    game::SetInt(expected, game::PlayerLastRecord(0), 1);
    EXPECT_EQ(ReadBytes("PUZ.DAT"), Bytes(expected.begin(), expected.end()));
    EXPECT_TRUE(r.f().FileOpen);
    // The name is kept padded with blanks to 14 characters, the width in which the FILE line shows
    // it.
    EXPECT_EQ(r.f().FileName, "PUZ.DAT       ");
    EXPECT_EQ(r.f().PlayerInitials, "AB ");
    EXPECT_EQ(r.f().PlayerSlot, 0);
    EXPECT_EQ(r.f().CurrentRecord, 1);
    EXPECT_EQ(r.f().RecordCount, 1);
    // The FILE line in capitals; no READ label for a file without puzzles.
    const std::string label = gametest::Is80() ? "FILE    -> " : "FILE ";
    EXPECT_EQ(Text(r.b.host, 19, StatusColumn(), static_cast<int>(label.size()) + 14), label + "PUZ.DAT       ");
    EXPECT_EQ(Attr(r.b.host, 19, StatusColumn()), 6);
    EXPECT_EQ(Attr(r.b.host, 19, StatusColumn() + static_cast<int>(label.size())), 3);
    EXPECT_EQ(r.ReadLabel(), std::string(gametest::Is80() ? 7 : 4, ' '));
    EXPECT_EQ(r.Row25(), std::string(gametest::Cols() - 1, ' '));
    // FILE must hand back the compose screen with its text colour and the cursor at the start of
    // row 6, not where the last prompt left them.
    EXPECT_EQ(r.b.g.con.foreground, 2);
    EXPECT_EQ(r.b.host.screen.cursorRow, 6);
    EXPECT_EQ(r.b.host.screen.cursorCol, 1);
}

TEST(FileCommand, NewFileQuestionIsAskedUntilYOrNAndNLeavesNoFile) {
    TempDir dir;
    // The question gets three answers: an empty one and "x", which are both asked again, and then
    // "n".
    FileRun r("type NEWONE\nkey Enter\nkey Enter\ntype x\nkey Enter\ntype n\nkey Enter\n");
    ASSERT_TRUE(r.Open());
    EXPECT_FALSE(r.f().FileOpen);
    EXPECT_FALSE(std::filesystem::exists("NEWONE"));
    // The whole directory is checked, so a file left under some other spelling of the name would
    // be noticed too.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path));
}

TEST(FileCommand, ForeignFileIsRefusedAndLeftUntouched) {
    TempDir dir;
    Bytes foreign(1000, 'x');
    game::Record badCount = game::NewHeader();
    game::SetInt(badCount, game::kRecordCountField, 0);
    // Three ways to fail: long enough but without a signature, a proper signature with a count of
    // 0, and a file shorter than one header.
    const Bytes files[] = {foreign, Bytes(badCount.begin(), badCount.end()), Bytes{1, 2, 3}};
    for (const Bytes& bytes : files) {
        WriteBytes("OTHER", bytes);
        FileRun r("type other\nkey Enter\n");
        // A leftover count from an earlier file is planted, so that the 0 expected below proves
        // the refusal resets it.
        r.f().RecordCount = 7;
        ASSERT_FALSE(r.Open());  // waiting for the key of the message
        EXPECT_EQ(r.Row25(), Shown("Not Quill File"));
        EXPECT_EQ(r.b.host.Tones(), "800 4\n");
        EXPECT_FALSE(r.f().FileOpen);
        EXPECT_EQ(r.f().RecordCount, 0);
        // The console's record file must be closed as well as the game's flag cleared, or the
        // refused file would stay open behind the message.
        EXPECT_FALSE(console::RecordFileOpen(r.b.g.con));
        EXPECT_EQ(ReadBytes("OTHER"), bytes);
    }
}

TEST(FileCommand, ReturningPlayerContinuesAndTheReadLabelShows) {
    TempDir dir;
    // Three puzzles and the header make a record count of 4. ABC stands second, so slot 1 and
    // place 3 can only come from that player's own entry.
    const Bytes file = PuzzleFile({{}, {}, {}}, {{"XY ", 4}, {"ABC", 3}});
    WriteBytes("PUZ", file);
    FileRun r(OpenKeys("puz", "abc").substr(7));  // without the F4: FILE is called directly
    ASSERT_TRUE(r.Open());
    EXPECT_EQ(r.f().PlayerSlot, 1);
    EXPECT_EQ(r.f().CurrentRecord, 3);
    EXPECT_EQ(r.f().RecordCount, 4);
    EXPECT_EQ(r.ReadLabel(), gametest::Is80() ? "<- READ" : "READ");
    EXPECT_EQ(ReadBytes("PUZ"), file);  // the entry was written back as it stood
}

TEST(FileCommand, InitialsArePaddedAndANewPlayerTakesTheFirstFreeEntry) {
    TempDir dir;
    WriteBytes("PUZ", PuzzleFile({{}}, {{"XY ", 2}}));
    FileRun r("type puz\nkey Enter\ntype x\nkey Enter\n");
    ASSERT_TRUE(r.Open());
    const game::Record h = RecordAt(ReadBytes("PUZ"), 1);
    EXPECT_EQ(r.f().PlayerSlot, 1);
    // The entry is three characters of initials and a two-byte place, low byte first. The length 5
    // keeps the final zero byte in the expected string.
    EXPECT_EQ(game::GetText(h, game::PlayerEntry(1)), std::string("X  \x01\x00", 5));
    EXPECT_EQ(r.f().CurrentRecord, 1);
}

TEST(FileCommand, FiftyFirstPlayerIsAdmittedAtTheEnd) {
    TempDir dir;
    std::vector<Player> players;
    players.reserve(50);
    // The places run through 2, 3 and 4, the records of the three puzzles, so each entry is valid
    // for this file.
    for (int k = 0; k < 50; ++k) players.push_back({"P" + std::to_string(10 + k), 2 + k % 3});
    WriteBytes("PUZ", PuzzleFile({{}, {}, {}}, players));
    FileRun r("type puz\nkey Enter\ntype new\nkey Enter\n");
    ASSERT_TRUE(r.Open());
    const game::Record h = RecordAt(ReadBytes("PUZ"), 1);
    // The full table drops P10 and moves the others down, so P11 is now at 0, P59 at 48, and the
    // newcomer has the last slot with place 1. This checks that the moved table reaches the disk,
    // not just memory.
    EXPECT_EQ(r.f().PlayerSlot, 49);
    EXPECT_EQ(r.f().CurrentRecord, 1);
    EXPECT_EQ(game::GetText(h, game::PlayerInitialsField(0)), "P11");
    EXPECT_EQ(game::GetText(h, game::PlayerInitialsField(48)), "P59");
    EXPECT_EQ(game::GetText(h, game::PlayerEntry(49)), std::string("NEW\x01\x00", 5));
}

TEST(FileCommand, FileIdDifferingOnlyInCaseFindsTheFile) {
    TempDir dir;
    const Bytes file = PuzzleFile({{}}, {});
    WriteBytes("mixed.Dat", file);
    // The drive prefix stays in the name the game shows but plays no part in finding the file on
    // disk.
    FileRun r("type A:mixed.dat\nkey Enter\ntype q\nkey Enter\n");
    ASSERT_TRUE(r.Open());
    EXPECT_TRUE(r.f().FileOpen);
    EXPECT_EQ(r.f().FileName, "A:MIXED.DAT   ");
    EXPECT_EQ(game::GetText(RecordAt(ReadBytes("mixed.Dat"), 1), game::PlayerInitialsField(0)), "Q  ");
    // A single directory entry means the existing file was used and no MIXED.DAT was made beside
    // it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1);
}

TEST(FileCommand, OpenFileIsClosedWithProgressEvenWhenThePlayerGivesUp) {
    TempDir dir;
    WriteBytes("ONE", PuzzleFile({{}, {}, {}}, {{"ABC", 1}}));
    // The first Open uses the keys up to the initials. The second gets an invalid id, and Esc at
    // its message ends FILE with nothing open.
    FileRun r("type one\nkey Enter\ntype abc\nkey Enter\ntype bad*\nkey Enter\nkey Esc\n");
    ASSERT_TRUE(r.Open());
    // Stands in for puzzles read in between: the file still says 1 for ABC, so the 3 found later
    // must have been written when the file was closed.
    r.f().CurrentRecord = 3;
    ASSERT_TRUE(r.Open());
    EXPECT_FALSE(r.f().FileOpen);
    EXPECT_EQ(game::GetInt(RecordAt(ReadBytes("ONE"), 1), game::PlayerLastRecord(0)), 3);
    EXPECT_EQ(Text(r.b.host, 19, StatusColumn(), gametest::Is80() ? 25 : 19), std::string(gametest::Is80() ? 25 : 19, ' '));
    EXPECT_EQ(r.ReadLabel(), std::string(gametest::Is80() ? 7 : 4, ' '));
    EXPECT_EQ(r.Row25(), std::string(gametest::Cols() - 1, ' '));
    // With the file closed, clearing the scores goes back to waiting for a compose key and leaves
    // the bottom row blank.
    EXPECT_EQ(game::ClearScores(r.b.g), game::Next::ComposeKey);
    EXPECT_EQ(r.Row25(), std::string(gametest::Cols() - 1, ' '));
}

TEST(FileCommand, EveryOpenErrorShowsItsMessage) {
    // Several codes share one message. Codes without a text of their own, here 53 and 75, show the
    // number followed by a blank.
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
        // The code waits in the queue for the open operation and is raised when FILE next tries to
        // open a record file.
        r.b.g.con.injectedErrors[static_cast<std::size_t>(console::RecordOp::Open)].push_back(c.code);
        ASSERT_FALSE(r.Open());
        EXPECT_EQ(r.Row25(), Shown(c.message)) << c.code;
        EXPECT_EQ(r.b.host.Tones(), "800 4\n");
        // A failed open must not leave an empty file behind, although the id named a file that did
        // not exist.
        EXPECT_TRUE(std::filesystem::is_empty(dir.path));
    }
}

TEST(FileCommand, AnyKeyAsksForTheIdAgainEscGivesUp) {
    TempDir dir;
    WriteBytes("PUZ", PuzzleFile({{}}, {}));
    // Enter dismisses the first message and brings the id prompt back; Esc at the second message
    // leaves FILE.
    FileRun r("type nope?\nkey Enter\nkey Enter\ntype puz\nkey Enter\nkey Esc\n");
    // "nope?" is refused before an open is tried, so this error is still queued when "puz" is
    // opened. That gives the two tones below.
    r.b.g.con.injectedErrors[static_cast<std::size_t>(console::RecordOp::Open)].push_back(71);
    ASSERT_TRUE(r.Open());
    // A bad id first, then the injected "Disk Not Ready" on the good one, then Esc.
    EXPECT_FALSE(r.f().FileOpen);
    // After giving up, the name keeps the last id entered, so FileOpen and not the name tells
    // whether a file is open.
    EXPECT_EQ(r.f().FileName, "PUZ           ");
    EXPECT_EQ(r.b.host.Tones(), "800 4\n800 4\n");
    EXPECT_EQ(ReadBytes("PUZ"), PuzzleFile({{}}, {}));
}

TEST(FileCommand, DirectoryNameIsReportedAndNothingIsMade) {
    TempDir dir;
    std::filesystem::create_directory("SUB");
    // The id matches the directory SUB without regard to case, and opening it fails with code 75
    // instead of leading to the new-file question.
    FileRun r("type sub\nkey Enter\n");
    ASSERT_FALSE(r.Open());
    EXPECT_EQ(r.Row25(), Shown("Error 75 "));
    EXPECT_FALSE(r.f().FileOpen);
}

TEST(FileCommand, HeaderWriteFailingAfterOpenEndsTheGameNamingTheFailure) {
    TempDir dir;
    // No initials are scripted because the new header is written right after the Y. If the game
    // went on to ask for them, the script would end, Open would return false and FAIL would be
    // reached.
    FileRun r("type full\nkey Enter\ntype y\nkey Enter\n");
    r.b.g.con.injectedErrors[static_cast<std::size_t>(console::RecordOp::Write)].push_back(61);
    try {
        r.Open();
        FAIL() << "the game went on";
    } catch (const platform::FatalError& e) {
        // The message must name both the file and the cause, since the game has ended and shows no
        // prompt that could tell the player.
        EXPECT_NE(e.message.find("FULL"), std::string::npos) << e.message;
        EXPECT_NE(e.message.find("Disk Full"), std::string::npos) << e.message;
    }
}

// A pipe would hold the game in its open, /dev/zero would end it at the first
// READ, /dev/full at the header: none is a puzzle file, and FILE says so at once.
TEST(FileCommand, FilesThatAreNoFilesAreRefusedAsUnusableDevices) {
    const struct {
        const char* kind;
        // Run only after TempDir has entered its directory, so the relative name DEV is made there
        // and removed with it.
        void (*make)();
    } cases[] = {
        {"a FIFO", [] { ASSERT_EQ(::mkfifo("DEV", 0600), 0); }},
        {"a link to /dev/zero", [] { std::filesystem::create_symlink("/dev/zero", "DEV"); }},
        {"a link to /dev/full", [] { std::filesystem::create_symlink("/dev/full", "DEV"); }},
    };
    for (const auto& c : cases) {
        TempDir dir;
        c.make();
        // This run goes past the message with Esc to check the state FILE leaves; the second run
        // below stops at the message to read its text.
        FileRun r("type dev\nkey Enter\nkey Esc\n");
        ASSERT_TRUE(r.Open()) << c.kind;
        EXPECT_FALSE(r.f().FileOpen) << c.kind;
        EXPECT_FALSE(console::RecordFileOpen(r.b.g.con)) << c.kind;
        EXPECT_EQ(r.b.host.Tones(), "800 4\n") << c.kind;
        FileRun shown("type dev\nkey Enter\n");
        ASSERT_FALSE(shown.Open()) << c.kind;
        EXPECT_EQ(shown.Row25(), Shown("Device Unavail")) << c.kind;
    }
}

// A dangling link in the play directory: FILE makes nothing where it points, and
// the link stays as it was.
TEST(FileCommand, NewFileIsNeverMadeThroughADanglingLink) {
    TempDir dir;
    std::filesystem::create_directory("away");
    // The target's directory exists and only the file is absent, so an open that followed the link
    // could really create it.
    const auto target = dir.path / "away" / "T.DAT";
    std::filesystem::create_symlink(target, "P.DAT");
    FileRun r("type p.dat\nkey Enter\n");
    ASSERT_FALSE(r.Open()) << "waiting for the key of the error line";
    EXPECT_EQ(r.Row25(), Shown("Error 75 "));
    // symlink_status looks at the name itself without following links, so it would find whatever
    // had been put there.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(target)));
    EXPECT_TRUE(std::filesystem::is_symlink("P.DAT"));
}

// Two games on one new file: what the other game does while this one asks
// "Start a new file?", and what this one's answer must leave on disk.
struct SharedNewFile {
    // One script serves the tests for both answers. The initials are read only after a Y, and KEPT
    // is the title asked for when the puzzle is saved.
    explicit SharedNewFile(const std::string& answer)
        : host("type shared\nkey Enter\ntype " + answer + "\nkey Enter\ntype bb\nkey Enter\ntype KEPT\nkey Enter\n"),
          g(host, gametest::Ed()) {
        game::StartUp(g);
        game::EnterComposeMode(g);
    }
    // Runs FILE with `meanwhile` done just before the answer is read.
    void Open(const std::function<void()>& meanwhile) {
        constexpr int kKeysBeforeAnswer = 7;  // "shared" and Enter
        // The host may look for a key more than once while the count stands at 7, so the done flag
        // keeps the other game's act to a single run.
        host.onLook = [&, done = false](gametest::WatchedHost& h) mutable {
            if (!done && h.inner.KeysRead() == kKeysBeforeAnswer) {
                done = true;
                meanwhile();
            }
        };
        game::OpenPuzzleFile(g);
        // The callback refers to this call's parameter and must go before Open returns; later
        // prompts, such as the title in SavePuzzle, would otherwise call it.
        host.onLook = nullptr;
    }
    gametest::WatchedHost host;
    game::Game g;
};

TEST(FileCommand, YesAfterAnotherGameDeletedTheNewFileOpensTheNameAgain) {
    const struct {
        const char* meanwhile;
        void (*act)();
        // Puzzles already in the file when B's answer is read; the expected size, count and record
        // number below follow from it.
        int puzzlesBefore;
    } cases[] = {
        {"the other game refused it", [] { std::filesystem::remove("SHARED"); }, 0},
        {"a third game made it again, with a puzzle",
         [] {
             std::filesystem::remove("SHARED");
             WriteBytes("SHARED", PuzzleFile({{}}));
         },
         1},
    };
    for (const auto& c : cases) {
        TempDir dir;
        // An empty file counts as new, so FILE asks its question although the name exists.
        WriteBytes("SHARED", {});  // as the other game made it: empty, awaiting its answer
        SharedNewFile b("y");
        b.Open(c.act);
        ASSERT_TRUE(b.g.file.FileOpen) << c.meanwhile;
        b.g.puzzle.board.message[0] = gametest::Line("SAVED BY B");
        // Saving after the open shows which file the game really holds: a deleted file stays
        // writable through an open handle, and the puzzle would then vanish with it.
        EXPECT_EQ(game::SavePuzzle(b.g), game::Next::Compose) << c.meanwhile;
        // What B wrote is in the file that the name names.
        const Bytes file = ReadBytes("SHARED");
        // The header, the puzzles before and B's own: with one puzzle before, 3 records, and B's
        // puzzle is record 3.
        ASSERT_EQ(file.size(), static_cast<std::size_t>(c.puzzlesBefore + 2) * game::kRecordLength) << c.meanwhile;
        const game::Record header = RecordAt(file, 1);
        EXPECT_TRUE(game::IsPuzzleHeader(header)) << c.meanwhile;
        EXPECT_EQ(game::GetInt(header, game::kRecordCountField), c.puzzlesBefore + 2) << c.meanwhile;
        EXPECT_EQ(game::GetText(header, game::PlayerInitialsField(0)), "BB ") << c.meanwhile;
        EXPECT_EQ(game::GetText(RecordAt(file, c.puzzlesBefore + 2), game::kTitleField).substr(0, 4), "KEPT")
            << c.meanwhile;
    }
}

// N may remove the file only when three things hold: this game made it, it is still empty, and the
// name still stands for that same file. Each case after the first breaks one of them.
TEST(FileCommand, NoDeletesOnlyTheEmptyFileThisGameMade) {
    const Bytes header = PuzzleFile({});
    const struct {
        const char* meanwhile;
        bool madeHere;
        std::function<void()> act;
        // nullopt means the name is gone, while an empty Bytes means a file of zero length is
        // still there.
        std::optional<Bytes> left;  // what the name holds afterwards; nothing if it is gone
    } cases[] = {
        {"nothing", true, [] {}, std::nullopt},
        {"the other game answered Y", true, [&] { WriteBytes("SHARED", header); }, header},
        {"the other game refused it and a third made it anew", true,
         [] {
             std::filesystem::remove("SHARED");
             WriteBytes("SHARED", {});
         },
         Bytes{}},
        {"nothing, but the empty file was there before", false, [] {}, Bytes{}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        if (!c.madeHere) WriteBytes("SHARED", {});
        SharedNewFile a("n");
        a.Open(c.act);
        EXPECT_FALSE(a.g.file.FileOpen) << c.meanwhile;
        const bool exists = std::filesystem::exists("SHARED");
        EXPECT_EQ(exists, c.left.has_value()) << c.meanwhile;
        if (exists && c.left) {
            EXPECT_EQ(ReadBytes("SHARED"), *c.left) << c.meanwhile;
        }
    }
}

// The READ label offers READ: it goes when the file that had puzzles is closed by
// a FILE that then opens none, and no later screen brings it back.
TEST(FileCommand, ReadLabelOnlyWhileAFileWithPuzzlesIsOpen) {
    const struct {
        const char* how;
        const char* keys;
    } declines[] = {
        {"a new file refused", "key F4\ntype none\nkey Enter\ntype n\nkey Enter\n"},
        {"an error given up", "key F4\ntype bad*\nkey Enter\nkey Esc\n"},
    };
    const std::string label = gametest::Is80() ? "<- READ" : "READ";
    const std::string blank(label.size(), ' ');
    // Looks at row 22 alone, because the text of the label could also appear elsewhere in a dump.
    auto labelIn = [&](const std::string& dump) {
        // Row 22 of a dump: after the header line and 21 rows.
        std::size_t at = 0;
        for (int i = 0; i < 22; ++i) at = dump.find('\n', at) + 1;
        const std::string row = dump.substr(at, dump.find('\n', at) - at);
        // Rows are UTF-8: the frame's bars before the label take several bytes each.
        return row.find(label) != std::string::npos;
    };
    for (const auto& d : declines) {
        TempDir dir;
        WriteBytes("PUZ", PuzzleFile({{}, {}}));
        // Compose mode with the file, the file closed, a message solved at once
        // (no letters in it), and compose mode again.
        auto h = gametest::Play(OpenKeys("puz", "abc") + "dump\n" + d.keys + "type 123\nkey F5\ndump\nkey F2\ndump\n");
        const std::string& dumps = h->Dumps();
        std::vector<std::string> each;
        // Each dump begins with "screen ", so a piece runs from one such word to the next; the
        // step of one keeps the search from finding the same place again.
        for (std::size_t at = 0; (at = dumps.find("screen ", at)) != std::string::npos; ++at)
            each.push_back(dumps.substr(at, dumps.find("screen ", at + 1) - at));
        // ASSERT and not EXPECT, since the three lines below index the pieces.
        ASSERT_GE(each.size(), 3u) << d.how;
        EXPECT_TRUE(labelIn(each[0])) << d.how << ": with the file open";
        EXPECT_FALSE(labelIn(each[1])) << d.how << ": the finished puzzle";
        EXPECT_FALSE(labelIn(each[2])) << d.how << ": compose mode again";
    }
}

TEST(FileCommand, HeaderTransfersFailingAfterOpenEndTheGame) {
    // These operations come after the open has succeeded. Their errors end the game, whereas the
    // same code 72 at the open itself only shows a message.
    const console::RecordOp ops[] = {console::RecordOp::Read, console::RecordOp::Length, console::RecordOp::Write,
                                     console::RecordOp::Lock};
    for (auto op : ops) {
        TempDir dir;
        const Bytes file = PuzzleFile({{}}, {});
        WriteBytes("PUZ", file);
        FileRun r("type puz\nkey Enter\ntype a\nkey Enter\n");
        r.b.g.con.injectedErrors[static_cast<std::size_t>(op)].push_back(72);
        EXPECT_THROW(r.Open(), platform::FatalError) << static_cast<int>(op);
        // The failure must come before the header is changed on disk: player A is not in the table
        // afterwards.
        EXPECT_EQ(ReadBytes("PUZ"), file);
    }
}

// Through the frame: F4 in compose mode, then EXIT stores the progress.
TEST(FileCommand, FileKeyOpensAndExitCloses) {
    TempDir dir;
    WriteBytes("PUZ", PuzzleFile({{}, {}}, {{"ABC", 2}}));
    // The dump is taken while the file is open, and F2 then leaves the game from compose mode.
    auto h = gametest::Play(OpenKeys("puz", "abc") + "dump\nkey F2\n");
    EXPECT_NE(h->Dumps().find(gametest::Is80() ? "FILE    -> PUZ" : "FILE PUZ"), std::string::npos);
    const game::Record header = RecordAt(ReadBytes("PUZ"), 1);
    // No puzzle was read, so closing must write back the place 2 that FILE took from the table,
    // not a fresh 1.
    EXPECT_EQ(game::GetInt(header, game::PlayerLastRecord(0)), 2);
    EXPECT_EQ(game::GetText(header, game::kSignature), "QUILL-RIDDLE");
}

}  // namespace
