// The puzzle in progress kept across games that end without the player's choice
// (here: a script that runs out, as a killed game stops), brought back after the
// title or at READ, ended by the player's own choices, and kept files that cannot
// be taken told on row 25 and passed over.
#include <sys/stat.h>

#include <filesystem>

#include "files_fixture.h"
#include "game/files/keep_progress.h"
#include "game/files/kept_names.h"
#include "game/files/shared_puzzle.h"

using namespace filestest;
using gametest::Line;
using gametest::Row;
using gametest::Text;

namespace {

namespace fs = std::filesystem;

// A plain text over the key that shifts each letter by one.
constexpr std::string_view kShiftKey = "BCDEFGHIJKLMNOPQRSTUVWXYZA";

// Each test in a directory of its own; the kept files in its state/ folder.
struct KeepDir {
    TempDir dir;
    fs::path state = dir.path / "state";
    platform::HeadlessOptions Options() const {
        platform::HeadlessOptions o;
        o.keepDirectory = state.string();
        return o;
    }
    std::vector<std::string> Kept() const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(state, ec)) names.push_back(e.path().filename().string());
        return names;
    }
    fs::path Board() const { return state / game::BoardKeptName(gametest::Ed().Width()); }
};

// One game from the title, the script starting in compose mode.
std::unique_ptr<platform::HeadlessHost> Game(const KeepDir& d, const std::string& script) {
    return gametest::Play(script, d.Options());
}

// The game after the title key alone: what the next game shows first.
std::unique_ptr<platform::HeadlessHost> NextGame(const KeepDir& d, const std::string& more = "") {
    return gametest::PlayFromTitle("key Enter\n" + more, d.Options());
}

// Rows 1 to 23, glyphs and colours: the frame, the board, the legend, the clock.
std::string Board(const platform::Host& h) {
    std::string out;
    for (int r = 1; r <= 23; ++r) {
        out += Row(h, r) + "\n";
        for (int c = 1; c <= h.screen.cols; ++c) out += static_cast<char>(gametest::Attr(h, r, c));
    }
    return out;
}

std::string Blank() { return std::string(gametest::Cols() - 1, ' '); }

// A game on a puzzle from a link, until its script runs out.
std::unique_ptr<platform::HeadlessHost> PlayLink(const KeepDir& d, const std::string& text, const std::string& script) {
    game::SharedPuzzle shared;
    EXPECT_EQ(game::DecodeSharedPuzzle(game::SharedPuzzleCode(text), gametest::W(), shared), "");
    auto host = std::make_unique<platform::HeadlessHost>(script, d.Options());
    game::Game g(*host, gametest::Ed());
    game::StartUp(g);
    gametest::Drive(g, game::StartSharedPuzzle(g, shared));
    return host;
}

// Typed, ENCODEd (with hints) and linked puzzles: the next game shows, after its
// title, the board as the last one left it: letters, fixed letters, unused
// letters, legend and clock; row 25 says so once, and solving goes on from there.
TEST(KeptPuzzle, BoardPuzzlesComeBackAfterTheTitleAsTheyWereLeft) {
    struct Case {
        const char* what;
        std::string compose;  // keys in compose mode up to solve mode, or a link's text
        std::string solve;    // keys in solve mode before the game stops
        bool link;
    };
    const std::string keyed = "K" + std::string(kShiftKey) + "\nA CAT, A DOG";
    const Case cases[] = {
        {"typed", "type KHOOR ZRUOG\nkey F5\n", "type H\nkey Right\ntype E\nwait 4.2\nkey Alt+O\n", false},
        {"encoded, hidden letters, three hints", "type MEET ME AT NOON\nkey Alt+F3\n",
         "wait 2\nkey F1\nkey Right F1\nkey Right F1\ntype Q\nwait 61\n", false},
        {"linked with its key, a hint", keyed, "wait 1.5\nkey F1\nkey Right\ntype X\nwait 3\n", true},
    };
    for (const Case& c : cases) {
        KeepDir d;
        const auto first = c.link ? PlayLink(d, c.compose, c.solve) : Game(d, c.compose + c.solve);
        ASSERT_TRUE(fs::exists(d.Board())) << c.what;
        const auto next = NextGame(d);
        EXPECT_EQ(Board(*next), Board(*first)) << c.what;
        EXPECT_EQ(Text(*next, 25, 1, static_cast<int>(game::kKeptNotice.size())), game::kKeptNotice) << c.what;
        EXPECT_EQ(next->screen.cursorRow, first->screen.cursorRow) << c.what;
        EXPECT_EQ(next->screen.cursorCol, first->screen.cursorCol) << c.what;
        // The next key takes the notice away, and the clock goes on from where it stood.
        const auto after = NextGame(d, "key Home\nwait 1\n");
        EXPECT_EQ(Text(*after, 25, 1, gametest::W() - 1), Blank()) << c.what;
        EXPECT_NE(Text(*after, 23, gametest::Ed().solve.clockColumn, 5), Text(*first, 23, gametest::Ed().solve.clockColumn, 5))
            << c.what;
    }
}

// The hints taken are kept with the board: the fourth HINT after a restart beeps.
TEST(KeptPuzzle, HintsTakenStayTaken) {
    KeepDir d;
    Game(d, "type ABCD EFG\nkey F3\nkey F1 F1 F1\n");
    const auto next = NextGame(d, "key F1\n");
    EXPECT_NE(next->Tones().find("800 4\n"), std::string::npos);
}

// Each way the player ends a puzzle ends its keeping too: nothing is left to come
// back, and the next game starts in compose mode.
TEST(KeptPuzzle, ThePlayersOwnChoicesEndIt) {
    const std::string file = OpenKeys("puz", "abc");
    const struct {
        const char* what;
        std::string keys;
    } cases[] = {
        {"QUIT", "type KHOOR\nkey F5\ntype H\nkey F2\n"},
        {"EDIT", "type KHOOR\nkey F5\ntype H\nkey F10\n"},
        {"SAVE", file + "type KHOOR\nkey F5\ntype H\nkey F6\ntype MINE\nkey Enter\n"},
        {"ANSWER", "type KHOOR\nkey F3\nkey F1\nkey F3\n"},
        {"completion", file + "key F8\ntype CD\n"},
        {"a word jump on a blank board", "key F5\nkey Tab\n"},
    };
    for (const auto& c : cases) {
        KeepDir d;
        Puzzle p{{"CD", "", "", ""}, "SHIFTED", true, std::string(kShiftKey)};
        WriteBytes("PUZ", PuzzleFile({p}));
        Game(d, c.keys);
        EXPECT_EQ(d.Kept(), std::vector<std::string>{}) << c.what;
        const auto next = NextGame(d);
        EXPECT_EQ(Text(*next, 3, 2, gametest::W() - 2), std::string(gametest::Ed().frame.composeTitle)) << c.what;
        EXPECT_EQ(Text(*next, 25, 1, gametest::W() - 1), Blank()) << c.what;
    }
}

// A demo plays a puzzle of its own: nothing of it is kept, and nothing comes back
// in its place.
TEST(KeptPuzzle, TheDemoKeepsNothing) {
    KeepDir d;
    const std::string demo = std::string("KHOOR\0\x3fH", 8);
    std::ofstream(std::string(gametest::Ed().frame.demoScriptName), std::ios::binary) << demo;
    gametest::PlayFromTitle("key F1\nwait 20\n", d.Options(), gametest::Ending::Anywhere);
    EXPECT_EQ(d.Kept(), std::vector<std::string>{});
}

// A puzzle READ from a file comes back at the next READ of the same player in the
// same file, as it was; after QUIT the next READ moves on. Another player's READ
// and a place moved on outside the game (the puzzle tool) are not touched by it.
TEST(KeptPuzzle, ReadPuzzleComesBackAtTheNextReadOfThatPlayer) {
    const std::vector<Puzzle> puzzles = {
        {{"AB CD", "", "", ""}, "FIRST", true, std::string(kShiftKey)},
        {{"EFG", "", "", ""}, "SECOND", true, std::string(kShiftKey)},
        {{"HIJ", "", "", ""}, "THIRD", true, std::string(kShiftKey)},
    };
    auto solving = [](const platform::Host& h) {
        std::string out;
        for (int r = 1; r <= 23; ++r) out += Row(h, r) + "\n";
        return out;
    };
    {
        KeepDir d;
        WriteBytes("PUZ", PuzzleFile(puzzles));
        const auto first = Game(d, OpenKeys("puz", "abc") + "key F8\ntype A\nkey F1\nwait 7\n");
        ASSERT_EQ(d.Kept().size(), 1u);
        const auto again = Game(d, OpenKeys("puz", "abc") + "key F8\n");
        EXPECT_EQ(solving(*again), solving(*first));
        EXPECT_EQ(Text(*again, 25, 1, static_cast<int>(game::kKeptNotice.size())), game::kKeptNotice);
        // Another player in the same file reads the first puzzle afresh.
        const auto other = Game(d, OpenKeys("puz", "xyz") + "key F8\n");
        EXPECT_EQ(Row(*other, 5), Line(""));
        EXPECT_EQ(d.Kept().size(), 2u);
        // QUIT ends it: the next READ moves on to the second puzzle.
        Game(d, OpenKeys("puz", "abc") + "key F8 F2\n");
        const auto moved = Game(d, OpenKeys("puz", "abc") + "key F8\n");
        EXPECT_EQ(Text(*moved, 1, 1, 6), "SECOND");
        EXPECT_EQ(Row(*moved, 5), Line(""));
    }
    {
        KeepDir d;
        WriteBytes("PUZ", PuzzleFile(puzzles));
        Game(d, OpenKeys("puz", "abc") + "key F8\ntype A\n");
        // The place moved on to the second puzzle, as `quillriddle-puzzles place` does.
        Bytes file = ReadBytes("PUZ");
        game::Record header = RecordAt(file, 1);
        game::SetInt(header, game::PlayerLastRecord(0), 3);
        std::copy(header.begin(), header.end(), file.begin());
        WriteBytes("PUZ", file);
        const auto next = Game(d, OpenKeys("puz", "abc") + "key F8\n");
        EXPECT_EQ(Text(*next, 1, 1, 5), "THIRD");
        EXPECT_EQ(Text(*next, 25, 1, gametest::W() - 1), Blank());
        EXPECT_EQ(Row(*next, 5), Line(""));
    }
}

// A kept file that is damaged, cut short, of another version or not the player's
// own is passed over with one line on row 25, never a crash; the game goes on in
// compose mode (after the title) or on the next puzzle (at READ). A damaged one
// of the player's own goes; the others are left as they are.
TEST(KeptPuzzle, FilesThatCannotBeTakenAreToldOnceAndPassedOver) {
    const struct {
        const char* what;
        void (*spoil)(const fs::path&);
        std::string_view told;
        bool stays;
    } cases[] = {
        {"cut short", [](const fs::path& p) { fs::resize_file(p, fs::file_size(p) - 1); }, game::kKeptDamaged, false},
        {"a byte changed",
         [](const fs::path& p) {
             Bytes b = ReadBytes(p.string());
             b[b.size() / 2] ^= 0x20;
             WriteBytes(p.string(), b);
         },
         game::kKeptDamaged, false},
        {"empty", [](const fs::path& p) { fs::resize_file(p, 0); }, game::kKeptDamaged, false},
        {"another version",
         [](const fs::path& p) {
             Bytes b = ReadBytes(p.string());
             b[6] = game::kKeptVersion + 1;
             WriteBytes(p.string(), b);
         },
         game::kKeptOtherVersion, true},
        {"writable by others", [](const fs::path& p) { ::chmod(p.c_str(), 0666); }, game::kKeptNotOwn, true},
        {"a link",
         [](const fs::path& p) {
             fs::rename(p, p.string() + ".real");
             fs::create_symlink(p.filename().string() + ".real", p);
         },
         game::kKeptNotOwn, true},
    };
    for (const auto& c : cases) {
        KeepDir d;
        Game(d, "type KHOOR\nkey F5\ntype H\n");
        c.spoil(d.Board());
        const auto next = NextGame(d);
        EXPECT_EQ(Text(*next, 3, 2, gametest::W() - 2), std::string(gametest::Ed().frame.composeTitle)) << c.what;
        std::string told(c.told);
        told.resize(gametest::Cols() - 1, ' ');
        EXPECT_EQ(Text(*next, 25, 1, gametest::W() - 1), told) << c.what;
        EXPECT_EQ(fs::is_symlink(d.Board()) || fs::exists(d.Board()), c.stays) << c.what;
        // The line goes with the next key.
        const auto typed = NextGame(d, "type A\n");
        EXPECT_EQ(Text(*typed, 25, 1, gametest::W() - 1), Blank()) << c.what;
    }
    // At READ: the puzzle the place leads to, afresh, with the line until the next key.
    KeepDir d;
    WriteBytes("PUZ", PuzzleFile({{{"AB", "", "", ""}, "FIRST", true, std::string(kShiftKey)},
                                  {{"CD", "", "", ""}, "SECOND", true, std::string(kShiftKey)}}));
    Game(d, OpenKeys("puz", "abc") + "key F8\ntype A\n");
    ASSERT_EQ(d.Kept().size(), 1u);
    fs::resize_file(d.state / d.Kept()[0], 10);
    const auto next = Game(d, OpenKeys("puz", "abc") + "key F8\n");
    EXPECT_EQ(Text(*next, 1, 1, 6), "SECOND");
    EXPECT_EQ(Text(*next, 25, 1, static_cast<int>(game::kKeptDamaged.size())), game::kKeptDamaged);
}

}  // namespace
