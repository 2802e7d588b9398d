// Demo playback on the headless host: keys from a script file with their pauses,
// the solve clock during the pauses, looping, a real key ending the demo, scripts
// that cannot play, and a recording played back.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "files_fixture.h"
#include "game/format_time.h"
#include "game/title/title.h"
#include "platform/data_dir.h"
#include "platform/key_names.h"
#include "platform/key_record.h"
#include "solve_harness.h"

using filestest::Bytes;
using filestest::TempDir;
using filestest::WriteBytes;
using game::Next;
using gametest::Line;
using gametest::Row;
using gametest::Text;

namespace {

constexpr std::uint8_t kLeft = platform::kScanLeft, kRight = platform::kScanRight;
const std::string kScript = "KEYS.DAT";

Bytes Typed(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A script of the player's own: writable by the player alone, whatever the umask.
void WriteScript(const std::string& name, const Bytes& script) {
    WriteBytes(name, script);
    ::chmod(name.c_str(), 0644);
}

// Compose mode playing `script` as its demo, in a directory of its own; the
// headless keyboard follows `keyboard`, whose last wait bounds the demo's run.
struct Demo {
    Demo(const Bytes& script, const std::string& keyboard) : bench(keyboard) {
        WriteScript(kScript, script);
        game::EnterComposeMode(bench.g);
        EXPECT_EQ(game::PlayDemo(g(), kScript), 0);
    }
    game::Game& g() { return bench.g; }
    const platform::HeadlessHost& host() const { return bench.host; }
    // Compose-mode key passes, one demo key each.
    void ComposeKeys(int n) {
        for (int i = 0; i < n; ++i) ASSERT_EQ(game::RunStep(g(), Next::ComposeKey), Next::ComposeKey) << i;
    }
    TempDir dir;  // made before the bench writes anything
    gametest::Bench bench;
};

TEST(DemoKeys, EachKeyComesAfterItsPauseAndTheScriptLoops) {
    Demo d({'H', 0, kLeft, 1, 'Z', 0, kRight}, "wait 100\n");
    struct Step {
        bool solveWait;
        platform::KeyText key;
        int passes;
    };
    const Step steps[] = {
        {false, "H", 66},
        {true, platform::ExtendedKey(kLeft), 200},
        {true, "\x01", 1000},  // a byte 1 pauses long wherever it is asked for
        {false, "Z", 66},
        {false, platform::ExtendedKey(kRight), 66},
        {true, "H", 200},  // the script starts again from its first byte
        {false, platform::ExtendedKey(kLeft), 66},
    };
    for (const auto& step : steps) {
        const auto before = d.host().NowMs();
        EXPECT_EQ(game::WaitForKey(d.g(), step.solveWait ? game::WatchClock : nullptr), step.key) << step.passes;
        // One look at the keyboard (a millisecond on the headless host), then the pause.
        EXPECT_EQ(d.host().NowMs() - before, 1 + step.passes * game::kDemoPassMs) << step.passes;
    }
    EXPECT_EQ(d.host().KeysRead(), 0);
    EXPECT_TRUE(gametest::DemoPlaying(d.g()));
}

TEST(DemoKeys, ScriptEndsAtEndOfTextOrADanglingZeroAndStartsAgain) {
    struct Case {
        const char* what;
        Bytes script;
        std::vector<platform::KeyText> keys;
    };
    const Case cases[] = {
        {"cut after a 0", {'A', 'B', 0}, {"A", "B", "A", "B"}},
        {"Ctrl+Z ends it", {'A', 26, 'B'}, {"A", "A"}},
        {"a scan code of 26 is no end", {0, 26, 'C'}, {platform::ExtendedKey(26), "C", platform::ExtendedKey(26)}},
    };
    for (const auto& c : cases) {
        Demo d(c.script, "wait 100\n");
        for (const auto& key : c.keys) EXPECT_EQ(game::WaitForKey(d.g()), key) << c.what;
        EXPECT_TRUE(gametest::DemoPlaying(d.g())) << c.what;
    }
}

TEST(DemoPlayback, ComposeKeysActAndTheLoopKeepsTheText) {
    // "AB", Left, "C" (overwriting B), then the script starts again without clearing.
    Demo d({'A', 'B', 0, kLeft, 'C'}, "wait 100\n");
    d.ComposeKeys(9);
    EXPECT_EQ(Row(d.host(), 6), Line("ACACA"));
    EXPECT_EQ(d.g().puzzle.cursor.column, 6);
}

// The greeting encoded with the shift key, waiting for its first solve key, with
// `script` as the demo.
struct DemoSolve {
    explicit DemoSolve(const Bytes& script, const std::string& keyboard = "wait 1000\n") {
        WriteScript(kScript, script);
        run = solvetest::Compose(solvetest::kHello, keyboard);
        g().puzzle.CipherKey = solvetest::kShiftKey;
        EXPECT_EQ(game::PlayDemo(g(), kScript), 0);
        Next next = game::EncodeMessage(g());
        while (next != Next::SolveWait) next = game::RunStep(g(), next);
    }
    game::Game& g() { return run->b.g; }
    platform::HeadlessHost& host() { return run->b.host; }
    // One solve key read and acted on, up to the next wait for a key.
    void SolveKey() {
        Next next = game::RunStep(g(), Next::SolveWait);
        while (next != Next::SolveWait) next = game::RunStep(g(), next);
    }
    TempDir dir;
    std::unique_ptr<solvetest::Run> run;
};

TEST(DemoPlayback, LongPauseKeyDoesNothingInComposeAndMovesOnInSolve) {
    {
        Demo d(Typed("HI\x01"), "wait 100\n");
        d.ComposeKeys(3);
        EXPECT_EQ(Row(d.host(), 6), Line("HI"));
        EXPECT_EQ(d.g().puzzle.cursor.column, 3);
    }
    // In solve mode a byte 1 is a one-character key like any other: the cursor moves on.
    DemoSolve d({1});
    const int column = d.g().puzzle.cursor.column;
    const auto before = d.host().NowMs();
    d.SolveKey();
    EXPECT_EQ(d.g().puzzle.cursor.column, column + 1);
    // The clock's ticks in between take no virtual time.
    EXPECT_EQ(d.host().NowMs() - before, 1 + 1000 * game::kDemoPassMs);
}

TEST(DemoPlayback, SolveClockTicksOnTimeDuringThePauses) {
    // Right arrows only: nothing but the pauses can make the clock tick.
    DemoSolve d({0, kRight});
    const int startSecond = static_cast<int>(d.host().TimeOfDayMs() / 1000);
    const int startClock = d.g().solve.ElapsedSeconds;
    const std::string clockSound = d.host().Tones();
    for (int i = 0; i < 20; ++i) {
        d.SolveKey();
        // Every change of the second has ticked the clock by now, none more.
        const int second = static_cast<int>(d.host().TimeOfDayMs() / 1000);
        ASSERT_EQ(d.g().solve.ElapsedSeconds - startClock, second - startSecond) << i;
    }
    EXPECT_GE(d.g().solve.ElapsedSeconds - startClock, 10);
    EXPECT_EQ(Text(d.host(), 23, gametest::W() == 80 ? 59 : 30, 5), game::FormatTime(d.g().solve.ElapsedSeconds));
    EXPECT_NE(d.host().Tones(), clockSound);  // SOUND is on: each tick clicked
}

TEST(DemoPlayback, ComposeModePausesLeaveTheClockAlone) {
    Demo d(Typed("AB"), "wait 100\n");
    d.g().solve.ElapsedSeconds = 7;
    d.ComposeKeys(20);
    EXPECT_EQ(d.g().solve.ElapsedSeconds, 7);
    EXPECT_EQ(d.host().Tones(), "");
}

TEST(DemoPlayback, RealKeyEndsTheDemoAtTheNextRequestAndIsDropped) {
    // X is typed during the pause before A takes effect: A still lands, then the demo ends.
    Demo d(Typed("ABC"), "wait 0.1\ntype X\nwait 100\n");
    EXPECT_EQ(game::RunStep(d.g(), Next::ComposeKey), Next::ComposeKey);
    EXPECT_THROW(game::RunStep(d.g(), Next::ComposeKey), console::Restart);
    EXPECT_EQ(Row(d.host(), 6), Line("A"));
    EXPECT_EQ(d.host().KeysRead(), 1);  // X was taken from the keyboard, and nothing else
    EXPECT_TRUE(console::ScriptAtEnd(d.g().con));  // the script is closed
}

TEST(DemoPlayback, RealKeyRestartsTheWholeGame) {
    TempDir dir;
    WriteScript(kScript, Typed("ABC"));
    platform::HeadlessHost host("wait 0.5\ntype X\nwait 1\n");
    game::Game g(host, gametest::Ed());
    game::StartUp(g);
    game::EnterComposeMode(g);
    EXPECT_EQ(game::PlayDemo(g, kScript), 0);
    Next next = Next::ComposeKey;
    EXPECT_THROW(
        for (;;) next = game::RunStep(g, next), console::Restart);
    EXPECT_EQ(Row(host, 6), Line("ABC"));  // C's pause was running when X came
    // Start-up again, as the game does after a restart: no demo, and X was not kept.
    game::Game again(host, gametest::Ed());
    game::StartUp(again);
    EXPECT_FALSE(gametest::DemoPlaying(again));
    gametest::Drive(again, Next::Title, gametest::Ending::Anywhere);
    EXPECT_EQ(Row(host, 6).find('X'), std::string::npos);
}

TEST(DemoPlayback, ScriptThatCannotPlayLeavesTheGameToTheKeyboard) {
    struct Case {
        const char* what;
        bool write;
        Bytes script;
        const char* message;
    };
    const Case cases[] = {
        {"missing", false, {}, " Not Found"},
        {"empty", true, {}, " Has No Keys"},
        {"only a cut-off key", true, {0}, " Has No Keys"},
        {"ends at once", true, {26, 'A'}, " Has No Keys"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        if (c.write) WriteScript(kScript, c.script);
        gametest::Bench b("wait 1\ndump\ntype Q\n");
        game::EnterComposeMode(b.g);
        game::PlayDemo(b.g, kScript);
        gametest::Drive(b.g, Next::ComposeKey);
        EXPECT_FALSE(gametest::DemoPlaying(b.g)) << c.what;
        // Row 25 told why while the game waited for the keyboard; the key then typed
        // is played, and clears the message.
        EXPECT_NE(b.host.Dumps().find("Demo Script " + kScript + c.message), std::string::npos) << c.what;
        EXPECT_EQ(Row(b.host, 6), Line("Q")) << c.what;
        EXPECT_EQ(Row(b.host, 25), Line(""));
        // The wait for the real key took the whole second: no loop around the script.
        EXPECT_GE(b.host.NowMs(), 1000) << c.what;
    }
}

// The current directory's script is played only when nobody but the player could
// have put it there: anyone else's word would be played as the player's keys.
TEST(DemoScript, OwnScriptIsPlayedOnlyWhenThePlayerAloneCouldHaveWrittenIt) {
    const std::string name(gametest::Ed().frame.demoScriptName);
    std::string shippedPath;
    ASSERT_EQ(platform::ResolveDosName(name, shippedPath, platform::FindShippedDataDirectory(name)), 0);
    const Bytes shipped = filestest::ReadBytes(shippedPath), own = Typed("MINE");
    ASSERT_GT(shipped.size(), own.size());
    ASSERT_FALSE(std::equal(own.begin(), own.end(), shipped.begin()));
    constexpr uid_t kNobody = 65534;
    enum Owner { Player, OtherOwnsFile, OtherOwnsDirectory };
    struct Case {
        const char* what;
        mode_t file, dir;
        Owner owner;
        bool link;
        bool played;
    };
    const Case cases[] = {
        {"own file 0644", 0644, 0700, Player, false, true},
        {"own file 0600 in a 0755 directory", 0600, 0755, Player, false, true},
        {"file anyone may write", 0666, 0700, Player, false, false},
        {"file the group may write", 0664, 0700, Player, false, false},
        {"directory anyone may write", 0644, 0777, Player, false, false},
        {"sticky directory anyone may write", 0644, 01777, Player, false, false},
        {"directory the group may write", 0644, 0775, Player, false, false},
        {"someone else's file", 0644, 0700, OtherOwnsFile, false, false},
        {"someone else's directory", 0644, 0755, OtherOwnsDirectory, false, false},
        {"a link to an own file", 0644, 0700, Player, true, false},
    };
    std::string notRun;
    for (const auto& c : cases) {
        // Only root can give a file away.
        if (c.owner != Player && ::geteuid() != 0) {
            notRun += std::string(" ") + c.what + ";";
            continue;
        }
        TempDir dir;
        const std::string file = c.link ? "mine" : name;
        WriteScript(file, own);
        const uid_t fileOwner = c.owner == OtherOwnsFile ? kNobody : ::geteuid();
        const uid_t dirOwner = c.owner == OtherOwnsDirectory ? kNobody : ::geteuid();
        ASSERT_TRUE(!c.link || ::symlink(file.c_str(), name.c_str()) == 0);
        ASSERT_EQ(::chmod(file.c_str(), c.file), 0);
        ASSERT_EQ(::chown(file.c_str(), fileOwner, static_cast<gid_t>(-1)), 0);
        ASSERT_EQ(::chown(".", dirOwner, static_cast<gid_t>(-1)), 0);
        ASSERT_EQ(::chmod(".", c.dir), 0);
        gametest::Bench b;
        ASSERT_EQ(console::OpenScriptFile(b.g.con, name), 0) << c.what;
        Bytes played;
        for (std::size_t i = 0; i < own.size(); ++i)
            played.push_back(static_cast<std::uint8_t>(console::ReadScriptChar(b.g.con)[0]));
        const auto from = c.played ? own.begin() : shipped.begin();
        EXPECT_EQ(played, Bytes(from, from + static_cast<std::ptrdiff_t>(own.size()))) << c.what;
    }
    if (!notRun.empty()) GTEST_SKIP() << "not run without root:" << notRun;
}

// Plays `keyboard` through the whole game with its keys recorded, then plays the
// recording as a demo from the same start: the screens must agree.
TEST(DemoRecording, PlaybackOfARecordingEndsOnTheSameScreen) {
    TempDir dir;
    // Composes with insert, delete and word moves, solves the typed text with a
    // letter, a wrong letter and its correction, goes back to edit it, clears a line.
    const std::string keyboard =
        "type HELO WORLD\nkey Ctrl+Left Left Left Ins\ntype L\nkey Ins End Del Tab Shift+Tab Ctrl+Right\n"
        "type  AGAIN\nkey Down Home F5 Right\ntype X\nkey Left\ntype E\nkey Alt+W\ntype W\nkey F10 Down\n"
        "type 12\x01\n";
    std::string played;
    {
        platform::KeyRecord record;
        ASSERT_EQ(platform::OpenKeyRecord("REC.DAT", record), "");
        platform::HeadlessHost host(keyboard);
        game::Game g(host, gametest::Ed());
        g.con.keyRecord = &record;
        game::StartUp(g);
        gametest::Drive(g, Next::Compose);
        played = platform::DumpScreen(host.screen);
        EXPECT_NE(Row(host, 3).find("ENTER MESSAGE"), std::string::npos);  // back from EDIT
        EXPECT_EQ(record.error, 0);
    }
    const Bytes recorded = filestest::ReadBytes("REC.DAT");
    // The recording is the script format: F5 as 0 + its scan code, letters as they are.
    const Bytes f5 = {0, platform::kScanF5};
    EXPECT_NE(std::search(recorded.begin(), recorded.end(), f5.begin(), f5.end()), recorded.end());
    EXPECT_EQ(recorded.front(), 'H');
    EXPECT_EQ(recorded.back(), 1);

    platform::HeadlessHost host("wait 1000\n");
    game::Game g(host, gametest::Ed());
    game::StartUp(g);
    Next next = game::EnterComposeMode(g);
    EXPECT_EQ(game::PlayDemo(g, "REC.DAT"), 0);
    while (!(console::ScriptAtEnd(g.con) && gametest::WaitsForCommandKey(next))) next = game::RunStep(g, next);
    // The same cells; the cursor differs only in that the played game is waiting for a key.
    auto cells = [](const std::string& dump) { return dump.substr(dump.find('\n')); };
    EXPECT_EQ(cells(platform::DumpScreen(host.screen)), cells(played));
    EXPECT_EQ(host.KeysRead(), 0);
}

TEST(DemoPlayback, PrinterPromptTakesTheRealKeyAndPlaybackGoesOn) {
    // PRINT to a printer that refuses: the prompt waits for the real keyboard, whose
    // Esc gives up printing; the demo then goes on with its next key.
    DemoSolve d({0, platform::kScanF9, 'H'}, "printer offline\nwait 1\nkey Esc\nwait 1000\n");
    d.SolveKey();
    EXPECT_TRUE(gametest::DemoPlaying(d.g()));
    EXPECT_EQ(d.host().KeysRead(), 1);  // Esc, and only Esc, from the keyboard
    EXPECT_EQ(d.host().PrintJobs(), 0);
    d.SolveKey();
    EXPECT_EQ(Text(d.host(), 5, 1, 1), "H");
}

// The shipped script, found with the shipped data, plays its rounds through
// whatever key ENCODE draws from the time of day.
TEST(ShippedDemo, CompletesTheFirstPuzzleAndAnswersTheSecondAtAnyStartTime) {
    TempDir dir;  // nothing of that name here: the shipped copy is played
    std::set<std::string> cryptograms;
    for (const char* start : {"00:00:07", "07:59:58", "12:34:56", "17:03:31", "23:59:50"}) {
        platform::HeadlessHost host(std::string("clock ") + start + "\nwait 100000\n");
        game::Game g(host, gametest::Ed());
        game::StartUp(g);
        Next next = game::EnterComposeMode(g);
        EXPECT_EQ(game::PlayDemo(g, std::string(gametest::Ed().frame.demoScriptName)), 0);
        std::vector<game::Puzzle> finished;
        for (int steps = 0; !(console::ScriptAtEnd(g.con) && gametest::WaitsForCommandKey(next)); ++steps) {
            ASSERT_LT(steps, 10000) << start;
            const Next before = next;
            next = game::RunStep(g, next);
            if (next == Next::Finished && before != Next::Finished) {
                finished.push_back(g.puzzle);
                if (finished.size() == 1) {
                    EXPECT_TRUE(game::IsComplete(g)) << start;
                    cryptograms.insert(Row(host, 6));
                }
            }
        }
        ASSERT_EQ(finished.size(), 2u) << start;
        EXPECT_FALSE(finished[0].AnswerShown) << start;
        EXPECT_EQ(finished[0].HintCount, 1) << start;
        EXPECT_TRUE(finished[1].AnswerShown) << start;
        // The script ends in compose mode with an empty message: it starts again there.
        EXPECT_EQ(next, Next::ComposeKey) << start;
        EXPECT_EQ(Row(host, 6), Line("")) << start;
        EXPECT_TRUE(gametest::DemoPlaying(g));
        EXPECT_EQ(host.KeysRead(), 0);
    }
    EXPECT_GT(cryptograms.size(), 1u);  // the keys drawn did differ
}

}  // namespace
