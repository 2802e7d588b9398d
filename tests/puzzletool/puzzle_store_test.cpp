// Adding to puzzle files while other processes use them: adds that make one new
// file at the same moment, and an add that waits for a lock held by a game that
// then deletes the new file it made. Each process is forked from the test.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/dos_file.h"
#include "puzzletool/checking.h"
#include "puzzletool/puzzle_store.h"
#include "puzzletool/tool_error.h"

namespace {

using namespace puzzles;
namespace fs = std::filesystem;

const std::string kWaitingNotice = "in use by another program; waiting";

std::vector<game::Record> Puzzles(int n) {
    return std::vector<game::Record>(static_cast<std::size_t>(n),
                                     game::NewPuzzleRecord({"HELLO THERE", "", "", ""}, "BCDEFGHIJKLMNOPQRSTUVWXYZA",
                                                           true, false, "T"));
}

// Runs `body` in a child process that ends with 0 when it returns, 1 when it
// throws (its message on standard error). `prepare` runs first in the child.
pid_t Forked(const std::function<void()>& prepare, const std::function<void()>& body) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    prepare();
    int status = 0;
    try {
        body();
    } catch (const ToolError& e) {
        std::cerr << e.message << "\n" << std::flush;
        status = 1;
    }
    ::_exit(status);
}

int ExitStatus(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

class Store : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "qr-store-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        path = dir + "/NEW.DAT";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // The file is sound and holds `puzzles` puzzles.
    void ExpectHolds(int puzzles) {
        const FileImage image = ReadPuzzleFile(path);
        EXPECT_EQ(CountedRecords(image), puzzles + 1);
        EXPECT_EQ(CheckProblems(image), std::vector<std::string>{});
    }
    std::string dir, path;
};

// The processes meet at a gate (a pipe they all read until the test closes it),
// so that they open the missing file within the same few microseconds: one makes
// it, the others find it made and add to it under the lock.
TEST_F(Store, AddsMakingOneNewFileAtOnceAllAddToIt) {
    constexpr int kRounds = 20, kAdders = 8, kEach = 2;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        fs::remove(path);
        int gate[2];
        ASSERT_EQ(::pipe(gate), 0);
        std::vector<pid_t> adders(kAdders);
        for (pid_t& adder : adders)
            adder = Forked(
                [&] {
                    ::close(gate[1]);
                    char byte = 0;
                    while (::read(gate[0], &byte, 1) > 0) {
                    }
                },
                [&] { AppendPuzzles(path, Puzzles(kEach)); });
        ::close(gate[0]);
        ::close(gate[1]);
        for (pid_t pid : adders) EXPECT_EQ(ExitStatus(pid), 0);
        ExpectHolds(kAdders * kEach);
        if (HasFailure()) return;
    }
}

// A game made the new file and holds its lock; the add opened the same file and
// waits, saying so once. The game then deletes the empty file it made (its player
// answered N): the add must not fill the deleted file but make the name anew.
TEST_F(Store, AddWaitingForALockSaysSoOnceAndAddsToTheFileMadeAgain) {
    platform::DosFile game;
    ASSERT_EQ(platform::DosOpen("NEW.DAT", platform::OpenMode::ReadWriteCreate, game, dir), 0);
    ASSERT_TRUE(game.created);
    ASSERT_EQ(platform::DosLock(game), 0);

    int err[2];
    ASSERT_EQ(::pipe(err), 0);
    const pid_t adder = Forked(
        [&] {
            ::close(err[0]);
            ::dup2(err[1], STDERR_FILENO);
        },
        [&] { AppendPuzzles(path, Puzzles(3)); });
    ::close(err[1]);

    // Standard error up to its end, or up to the notice while the game holds on.
    std::string said;
    auto readUntil = [&](const std::string& wanted) {
        char chunk[256];
        while (wanted.empty() || said.find(wanted) == std::string::npos) {
            pollfd p{err[0], POLLIN, 0};
            // A guard against hanging only: the notice comes after half a second.
            if (::poll(&p, 1, 20000) != 1) return false;
            const ssize_t n = ::read(err[0], chunk, sizeof chunk);
            if (n <= 0) return wanted.empty();
            said.append(chunk, static_cast<std::size_t>(n));
        }
        return true;
    };
    const bool waited = readUntil(kWaitingNotice);
    EXPECT_TRUE(waited) << "said: " << said;
    bool deleted = false;
    EXPECT_EQ(platform::DosDeleteIfUnused(game, deleted), 0);
    EXPECT_TRUE(deleted);
    platform::DosClose(game);  // lets go of the lock

    EXPECT_TRUE(readUntil(""));
    ::close(err[0]);
    EXPECT_EQ(ExitStatus(adder), 0) << said;
    EXPECT_EQ(said, std::string(kProgram) + ": " + path + ": " + kWaitingNotice + " for it\n");
    ASSERT_TRUE(fs::exists(path)) << "the puzzles went into the deleted file";
    ExpectHolds(3);
}

}  // namespace
