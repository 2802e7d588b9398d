/*
 * Checks where the play directory lies, how it is made and filled with starter files, and how a
 * typed file id or the --play-dir option leads to it. The fixture plants a starter in the build
 * tree and moves the process into a scratch directory; the tests then call the platform functions
 * and compare the disk, the current directory and the returned text. EnterPlayDirectory returns an
 * error text, empty on success, and puts remarks that are no failure into notice. Environment and
 * current directory belong to the whole process, so a test that changes them has to put them back
 * before the next step relies on them.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/play_dir.h"
#include "platform/program.h"

namespace fs = std::filesystem;

namespace {

// Binary mode and iterators over the raw buffer keep NUL bytes, which the starter contains. A file
// that cannot be opened reads as an empty string, so comparing two absent files would pass.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Sets (or unsets) an environment variable for one scope.
struct EnvVar {
    // The old value is copied into a string before the change, because setenv and unsetenv may
    // invalidate the pointer getenv returned.
    EnvVar(const char* var, std::optional<std::string> value) : name(var) {
        if (const char* old = std::getenv(var)) previous = old;
        if (value) ::setenv(var, value->c_str(), 1);
        else ::unsetenv(var);
    }
    // A variable that was unset before is unset again rather than left empty; the XDG cases treat
    // those as separate inputs.
    ~EnvVar() {
        if (previous) ::setenv(name, previous->c_str(), 1);
        else ::unsetenv(name);
    }
    // Only the pointer is kept, so the name passed in must outlive this object; the tests pass
    // string literals.
    const char* name;
    std::optional<std::string> previous;
};

// A scratch directory that is also the current directory, and a starter file
// shipped in the build tree's data/ under a name of this run alone.
struct PlayFixture : ::testing::Test {
    void SetUp() override {
        char tmpl[] = "/tmp/qr-play-XXXXXX";
        root = mkdtemp(tmpl);
        // Taken before the move into root, since TearDown needs the directory the test program was
        // started in.
        previous = fs::current_path();
        fs::current_path(root);
        shipped = fs::path(QR_BINARY_DIR) / "data" / ("QR-STARTER-" + std::to_string(::getpid()));
        fs::create_directories(shipped.parent_path());
        // The explicit length 14 (5 letters, a NUL, 7 letters, a newline) carries the bytes past
        // the NUL; built from the bare literal, the string would end at QUILL and a copy cut short
        // there would go unnoticed.
        std::ofstream(shipped, std::ios::binary) << std::string("QUILL\0puzzles\n", 14);
        name = shipped.filename().string();
        // The view points into name's own buffer, so name must not be changed while starters is in
        // use.
        starters = {name};
    }
    void TearDown() override {
        // The process leaves the scratch tree before it is deleted, so the next test does not
        // start in a directory that is gone.
        fs::current_path(previous);
        fs::remove_all(root);
        fs::remove(shipped);
    }
    // Directory order is unspecified, hence the sort. Hidden entries are listed too, so a leftover
    // temporary file shows up whatever its name.
    std::vector<std::string> Listing(const fs::path& dir) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path root, previous, shipped;
    std::string name, notice;
    std::vector<std::string_view> starters;
};

TEST(PlayDirectory, FollowsTheXdgRules) {
    const struct {
        std::optional<std::string> xdg, home;
        const char* expected;
    } cases[] = {
        {"/data/me", "/home/me", "/data/me/quillriddle"},
        {std::nullopt, "/home/me", "/home/me/.local/share/quillriddle"},
        {"", "/home/me", "/home/me/.local/share/quillriddle"},
        {"relative/data", "/home/me", "/home/me/.local/share/quillriddle"},  // relative: ignored
        {std::nullopt, std::nullopt, ""},
        {"/data/me", "", "/data/me/quillriddle"},
    };
    for (const auto& c : cases) {
        // Both variables are set in every round, so the caller's real environment cannot leak into
        // a case; they are restored when the round ends.
        EnvVar xdg("XDG_DATA_HOME", c.xdg), home("HOME", c.home);
        EXPECT_EQ(platform::PlayDirectory(), c.expected) << c.xdg.value_or("(unset)");
    }
}

TEST_F(PlayFixture, FirstRunMakesThePrivateDirectoryWithACopyAndEntersIt) {
    // Two levels above the play directory are missing as well, so their creation and their
    // permissions are tested along with it.
    const fs::path dir = root / "xdg" / "deeper" / "quillriddle";
    EXPECT_EQ(platform::EnterPlayDirectory(dir.string(), starters, notice), "");
    EXPECT_EQ(fs::current_path(), dir);
    EXPECT_EQ(Slurp(dir / name), Slurp(shipped));
    EXPECT_EQ(Listing(dir), std::vector<std::string>{name});  // no temporary file left
    for (const fs::path& made : {root / "xdg", root / "xdg" / "deeper", dir}) {
        struct stat st {};
        ASSERT_EQ(::stat(made.c_str(), &st), 0);
        // The mask drops the file type bits and leaves the permissions: 0700 means the owner
        // alone, on the parents too.
        EXPECT_EQ(st.st_mode & 0777, 0700u) << made;
    }
    struct stat st {};
    ASSERT_EQ(::stat((dir / name).c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IWUSR);  // the game writes statistics into it
}

TEST_F(PlayFixture, WhatThePlayerHasIsNeverReplaced) {
    const fs::path dir = root / "play";
    const struct {
        const char* what;
        void (*make)(const fs::path& dir, const std::string& name);
    } cases[] = {
        {"own copy", [](const fs::path& d, const std::string& n) { std::ofstream(d / n) << "mine"; }},
        {"other case",
         [](const fs::path& d, const std::string& n) {
             // A copy made despite the lower-case file would appear as a second entry on a
             // case-sensitive file system, which the listing comparison catches.
             std::string lower = n;
             for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
             std::ofstream(d / lower) << "mine";
         }},
        {"dangling link",
         [](const fs::path& d, const std::string& n) { fs::create_symlink("/nonexistent/qr-target", d / n); }},
    };
    for (const auto& c : cases) {
        fs::remove_all(dir);
        fs::create_directory(dir);
        c.make(dir, name);
        const std::vector<std::string> before = Listing(dir);
        // exists follows links, so this is false just for the dangling link, which has no content
        // to compare and must still be a link afterwards.
        const bool isFile = fs::exists(dir / before.front());
        EXPECT_EQ(platform::EnterPlayDirectory(dir.string(), starters, notice), "") << c.what;
        EXPECT_EQ(Listing(dir), before) << c.what;
        EXPECT_EQ(fs::is_symlink(dir / before.front()), !isFile) << c.what;
        if (isFile) {
            EXPECT_EQ(Slurp(dir / before.front()), "mine") << c.what;
        }
        // The next round deletes dir, which EnterPlayDirectory has made the current directory.
        fs::current_path(root);
    }
}

// A starter the install lacks is not copied, and that is said, not left to the
// player to find out at FILE.
TEST_F(PlayFixture, AStarterNotShippedIsToldAndPassedOver) {
    const std::string_view missing[] = {"QR-NOT-SHIPPED-ANYWHERE"};
    // A missing starter is no error: the result is empty and the directory is made, and only
    // notice tells of it.
    EXPECT_EQ(platform::EnterPlayDirectory((root / "play").string(), missing, notice), "");
    EXPECT_TRUE(fs::is_empty(root / "play"));
    EXPECT_NE(notice.find("no QR-NOT-SHIPPED-ANYWHERE to copy into " + (root / "play").string()), std::string::npos)
        << notice;
    // Cleared so that the last check sees the second call alone; play2 is a fresh directory, so
    // that call really has a starter to copy.
    notice.clear();
    EXPECT_EQ(platform::EnterPlayDirectory((root / "play2").string(), starters, notice), "");
    EXPECT_EQ(notice, "");
}

// FILE's file id: the current directory's own file first; a name it lacks is
// found in the play directory, which a starter's name makes on first use; any
// other name is made in the current directory.
TEST_F(PlayFixture, FileIdsTheCurrentDirectoryLacksAreFoundInThePlayDirectory) {
    // Must agree with the XDG_DATA_HOME set below, as the expected answer is this exact path.
    const fs::path play = root / "xdg" / "quillriddle";
    const std::string here = ".";
    const struct {
        const char* what;
        std::string typed;
        const char* hereHolds;  // a file the current directory holds first, or none
        const char* playHolds;  // a file the play directory holds first, or none
        bool inPlay;            // the play directory is where it opens
        bool playMade;          // the play directory exists afterwards
    } cases[] = {
        {"a starter, first use", name, nullptr, nullptr, true, true},
        {"a starter, typed as the prompt allows", "a:" + name + "  ", nullptr, nullptr, true, true},
        {"another name: made here", "NEW.DAT", nullptr, nullptr, false, false},
        {"the current directory's own starter", name, name.c_str(), nullptr, false, false},
        {"the player's own file there", "mine.dat", nullptr, "MINE.DAT", true, true},
        {"the current directory's own file first", "mine.dat", "MINE.DAT", "MINE.DAT", false, true},
    };
    EnvVar xdg("XDG_DATA_HOME", (root / "xdg").string());
    for (const auto& c : cases) {
        // From the second round on the process still stands in cwd while it is removed; the paths
        // are absolute, so it can be made anew and entered again.
        fs::remove_all(root / "xdg");
        fs::remove_all(root / "cwd");
        fs::create_directory(root / "cwd");
        fs::current_path(root / "cwd");
        if (c.hereHolds) std::ofstream(root / "cwd" / c.hereHolds) << "mine";
        if (c.playHolds) {
            fs::create_directories(play);
            std::ofstream(play / c.playHolds) << "mine";
        }
        // For mine.dat with MINE.DAT only in the play directory the answer is play; with MINE.DAT
        // in both it is ".", so case is ignored and the current directory wins.
        EXPECT_EQ(platform::PuzzleFileDirectory(c.typed, starters), c.inPlay ? play.string() : here) << c.what;
        EXPECT_EQ(fs::exists(play), c.playMade) << c.what;
        // Only the rows where a starter's name created the directory have a copy to compare.
        if (c.inPlay && !c.playHolds) {
            EXPECT_EQ(Slurp(play / name), Slurp(shipped)) << c.what;
        }
        // Without starters the play directory is not consulted, even in the rows where it holds
        // the very file typed.
        EXPECT_EQ(platform::PuzzleFileDirectory(c.typed, {}), here) << c.what << ": a program without starters";
    }
    // In the play directory itself, and without a home, the current directory alone.
    fs::current_path(play);
    // The last row left play in existence, so it could be entered here.
    EXPECT_EQ(platform::PuzzleFileDirectory("NOT-THERE", starters), here);
    fs::current_path(root / "cwd");
    // These hide the outer XDG_DATA_HOME setting and are undone before it, being declared later.
    // With neither variable there is no play directory, so even a starter's name stays here.
    EnvVar noXdg("XDG_DATA_HOME", std::nullopt), noHome("HOME", std::nullopt);
    EXPECT_EQ(platform::PuzzleFileDirectory(name, starters), here);
    fs::current_path(root);
}

TEST_F(PlayFixture, AFileInTheWayIsReportedAndTheDirectoryStays) {
    std::ofstream(root / "play") << "not a directory";
    const std::string error = platform::EnterPlayDirectory((root / "play").string(), starters, notice);
    // The message must name the path, so that the player can tell which file is in the way.
    EXPECT_NE(error.find((root / "play").string()), std::string::npos) << error;
    EXPECT_EQ(fs::current_path(), root);
    EXPECT_EQ(platform::EnterPlayDirectory("", starters, notice), "cannot tell your home directory: set HOME");
}

// --play-dir moves the program into the play directory; the files named on the
// command line stay where they were typed; a program without starters refuses it.
TEST_F(PlayFixture, PlayDirOptionKeepsCommandLinePathsWhereTyped) {
    std::ofstream("keys.txt") << "type A\n";
    EnvVar xdg("XDG_DATA_HOME", (root / "xdg").string());
    const platform::ProgramInfo game{"game", "1", "a game", "", false, starters};
    std::string ranIn;
    // Stands in for the program proper and notes the directory it is run in, which shows whether
    // the move came before it.
    auto body = [&](platform::Host&, const platform::ProgramArgs&) {
        ranIn = fs::current_path().string();
        return 0;
    };
    // args owns the characters that argv points to, so it must not change while argv is in use.
    std::vector<std::string> args{"game", "--play-dir", "--headless", "keys.txt", "--dump", "out.txt"};
    std::vector<char*> argv;
    argv.reserve(args.size());
    for (auto& a : args) argv.push_back(a.data());
    EXPECT_EQ(platform::RunProgram(static_cast<int>(argv.size()), argv.data(), game, body), 0);
    EXPECT_EQ(ranIn, (root / "xdg" / "quillriddle").string());
    EXPECT_TRUE(fs::exists(root / "xdg" / "quillriddle" / name));
    // out.txt was typed relative to root and must land there, although the body ran in the play
    // directory.
    EXPECT_TRUE(fs::exists(root / "out.txt"));
    fs::current_path(root);

    const platform::ProgramInfo viewer{"viewer", "1", "a viewer", "NAME", false};
    // Emptied so that a value left from the first run cannot hide whether the viewer's body ran.
    ranIn.clear();
    testing::internal::CaptureStderr();
    EXPECT_EQ(platform::RunProgram(static_cast<int>(argv.size()), argv.data(), viewer, body), 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("unknown option '--play-dir'"), std::string::npos);
    EXPECT_EQ(ranIn, "");
}

// The play directory is made below an existing HOME, never HOME itself: without
// one, --play-dir says why and the program does not start.
TEST_F(PlayFixture, PlayDirNeedsAnExistingHome) {
    std::ofstream("a-file") << "not a directory";
    const struct {
        std::optional<std::string> xdg, home;
        const char* problem;  // what the message holds; empty: the program runs
    } cases[] = {
        {std::nullopt, std::nullopt, "HOME is not set"},
        {std::nullopt, "", "HOME is empty"},
        {std::nullopt, (root / "gone").string(), "is not a directory"},
        {"", (root / "gone" / "deeper").string(), "is not a directory"},
        {"relative", (root / "a-file").string(), "is not a directory"},
        {std::nullopt, root.string(), ""},
        {(root / "xdg").string(), std::nullopt, ""},  // XDG_DATA_HOME is made as the XDG rules ask
    };
    const platform::ProgramInfo game{"game", "1", "a game", "", false, starters};
    std::vector<std::string> args{"game", "--play-dir", "--headless", "/dev/null", "--dump", "/dev/null"};
    for (const auto& c : cases) {
        EnvVar xdg("XDG_DATA_HOME", c.xdg), home("HOME", c.home);
        const std::string what = c.home.value_or("(unset)");
        // The dereference tests for an empty text: a row with "" expects no problem and a program
        // that runs.
        EXPECT_EQ(platform::PlayDirectoryProblem().empty(), !*c.problem) << what;
        bool ran = false;
        std::vector<char*> argv;
        argv.reserve(args.size());
        for (auto& a : args) argv.push_back(a.data());
        // Capturing has to be ended by GetCapturedStderr before the next round may start it again.
        testing::internal::CaptureStderr();
        const int status = platform::RunProgram(static_cast<int>(argv.size()), argv.data(), game,
                                                [&](platform::Host&, const platform::ProgramArgs&) {
                                                    ran = true;
                                                    return 0;
                                                });
        const std::string said = testing::internal::GetCapturedStderr();
        // A successful run leaves the process in the play directory, so each round returns to
        // root.
        fs::current_path(root);
        if (*c.problem) {
            EXPECT_EQ(status, 1) << what;
            EXPECT_FALSE(ran) << what;
            // rfind from position 0 succeeds only when the message begins with this text.
            EXPECT_EQ(said.rfind("game: no play directory: ", 0), 0u) << said;
            EXPECT_NE(said.find(c.problem), std::string::npos) << said;
            // Checking gone also covers the gone/deeper row, since making that HOME would have
            // created its parent.
            EXPECT_FALSE(fs::exists(root / "gone")) << what << ": made HOME";
        } else {
            EXPECT_EQ(status, 0) << what << ": " << said;
            EXPECT_TRUE(ran) << what;
        }
    }
}

}  // namespace
