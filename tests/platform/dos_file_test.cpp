#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/data_dir.h"
#include "platform/dos_file.h"

namespace fs = std::filesystem;

namespace {

struct TempDir {
    TempDir() {
        char tmpl[] = "/tmp/qr-dos-XXXXXX";
        path = mkdtemp(tmpl);
        previous = fs::current_path();
        fs::current_path(path);
    }
    ~TempDir() {
        fs::current_path(previous);
        fs::remove_all(path);
    }
    fs::path path, previous;
};

TEST(DosNames, DriveBlanksAndLetterCase) {
    TempDir t;
    std::ofstream("Puzzles.Dat") << "x";
    std::string path;
    const struct {
        const char* typed;
        const char* path;
    } cases[] = {
        {"A:PUZZLES.DAT  ", "Puzzles.Dat"}, {"puzzles.dat", "Puzzles.Dat"},
        {"Puzzles.Dat", "Puzzles.Dat"},     {"NEW.DAT", "NEW.DAT"}, {"c:new", "new"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(platform::ResolveDosName(c.typed, path), platform::kDosOk) << c.typed;
        EXPECT_EQ(path, c.path) << c.typed;
    }
    for (const char* bad : {"", "   ", "A:", "../etc/passwd", "a/b", ".."})
        EXPECT_EQ(platform::ResolveDosName(bad, path), platform::kDosBadFileName) << bad;
}

TEST(DosErrors, OneTableFromErrno) {
    const struct {
        int err, dos;
    } cases[] = {{ENOSPC, 61}, {EROFS, 70}, {EACCES, 70}, {EIO, 57}, {EMFILE, 67},
                 {ENAMETOOLONG, 64}, {EINVAL, 64}, {ENOENT, 53}};
    for (const auto& c : cases) EXPECT_EQ(platform::DosErrorFromErrno(c.err), c.dos) << c.err;
}

TEST(DosFiles, ReadBeyondTheEndIsZeroAndRealFaultsAreCodes) {
    TempDir t;
    platform::DosFile f;
    ASSERT_EQ(platform::DosOpen("rec.dat", platform::OpenMode::ReadWriteCreate, f), 0);
    std::uint8_t buf[4] = {9, 9, 9, 9};
    EXPECT_EQ(platform::DosReadAt(f, 0, buf), 0);
    EXPECT_EQ(buf[0] + buf[1] + buf[2] + buf[3], 0);
    const std::uint8_t data[3] = {1, 2, 3};
    EXPECT_EQ(platform::DosWriteAt(f, 10, data), 0);
    std::int64_t len = 0;
    EXPECT_EQ(platform::DosLength(f, len), 0);
    EXPECT_EQ(len, 13);
    EXPECT_EQ(platform::DosLock(f), 0);
    EXPECT_EQ(platform::DosSync(f), 0);
    EXPECT_EQ(platform::DosUnlock(f), 0);
    platform::DosClose(f);

    EXPECT_EQ(platform::DosOpen("missing", platform::OpenMode::ReadOnly, f), platform::kDosFileNotFound);
}

// Only regular files open, in both modes, and at once: a FIFO would block the
// open, a device would never end (/dev/zero) or fail every write (/dev/full).
TEST(DosFiles, WhatIsNoRegularFileIsRefusedWithoutWaiting) {
    TempDir t;
    ASSERT_EQ(::mkfifo("pipe", 0600), 0);
    fs::create_symlink("/dev/zero", "zero");
    fs::create_symlink("/dev/full", "full");
    fs::create_directory("folder");
    const struct {
        const char* name;
        int code;
    } cases[] = {{"pipe", platform::kDosDeviceUnavailable},
                 {"zero", platform::kDosDeviceUnavailable},
                 {"full", platform::kDosDeviceUnavailable},
                 {"FOLDER", platform::kDosPathAccess}};
    for (const auto& c : cases)
        for (auto mode : {platform::OpenMode::ReadOnly, platform::OpenMode::ReadWriteCreate}) {
            platform::DosFile f;
            EXPECT_EQ(platform::DosOpen(c.name, mode, f), c.code) << c.name;
            EXPECT_EQ(f.fd, -1) << c.name;
        }
    // A link to a regular file is the file: players may keep their puzzles elsewhere.
    std::ofstream("real.dat") << "abc";
    fs::create_symlink("real.dat", "linked");
    platform::DosFile f;
    ASSERT_EQ(platform::DosOpen("linked", platform::OpenMode::ReadWriteCreate, f), 0);
    EXPECT_FALSE(f.created);
    std::int64_t len = 0;
    EXPECT_EQ(platform::DosLength(f, len), 0);
    EXPECT_EQ(len, 3);
    EXPECT_EQ(::fcntl(f.fd, F_GETFL) & O_NONBLOCK, 0) << "the open is blocking again";
    platform::DosClose(f);
}

// A new file is made only as a new regular file of that name in the directory:
// a dangling link is refused, and nothing appears where it points.
TEST(DosFiles, NewFilesAreNeverMadeThroughALink) {
    TempDir t;
    fs::create_directory("away");
    const fs::path target = t.path / "away" / "TARGET";
    fs::create_symlink(target, "P.DAT");
    platform::DosFile f;
    EXPECT_EQ(platform::DosOpen("p.dat", platform::OpenMode::ReadWriteCreate, f), platform::kDosPathAccess);
    EXPECT_FALSE(fs::exists(fs::symlink_status(target)));
    EXPECT_TRUE(fs::is_symlink("P.DAT"));

    ASSERT_EQ(platform::DosOpen("NEW.DAT", platform::OpenMode::ReadWriteCreate, f), 0);
    EXPECT_TRUE(f.created);
    platform::DosClose(f);
    ASSERT_EQ(platform::DosOpen("NEW.DAT", platform::OpenMode::ReadWriteCreate, f), 0);
    EXPECT_FALSE(f.created) << "the second open found it";
    platform::DosClose(f);
}

// What another program may do to a new file between its making and its refusal,
// and whether the refusal may then delete what the name names.
TEST(DosFiles, OnlyTheEmptyFileThisProgramMadeIsDeleted) {
    const struct {
        const char* meanwhile;
        void (*act)();
        bool stillNamed, deleted, nameRemains;
    } cases[] = {
        {"nothing", [] {}, true, true, false},
        {"filled it", [] { std::ofstream("NEW.DAT", std::ios::app) << "header"; }, true, false, true},
        {"deleted it", [] { fs::remove("NEW.DAT"); }, false, false, false},
        {"made a new one", [] { fs::remove("NEW.DAT"); std::ofstream("NEW.DAT"); }, false, false, true},
        {"put a link there", [] { fs::remove("NEW.DAT"); fs::create_symlink("other", "NEW.DAT"); }, false, false,
         true},
    };
    for (const auto& c : cases) {
        TempDir t;
        std::ofstream("other").close();  // an empty file
        platform::DosFile f;
        ASSERT_EQ(platform::DosOpen("NEW.DAT", platform::OpenMode::ReadWriteCreate, f), 0);
        c.act();
        EXPECT_EQ(platform::DosStillNamed(f), c.stillNamed) << c.meanwhile;
        bool deleted = true;
        EXPECT_EQ(platform::DosDeleteIfUnused(f, deleted), 0) << c.meanwhile;
        EXPECT_EQ(deleted, c.deleted) << c.meanwhile;
        EXPECT_EQ(fs::exists(fs::symlink_status("NEW.DAT")), c.nameRemains) << c.meanwhile;
        platform::DosClose(f);
    }
    // An empty file that was there before is not this program's to delete.
    TempDir t;
    std::ofstream("OLD.DAT").close();
    platform::DosFile f;
    ASSERT_EQ(platform::DosOpen("OLD.DAT", platform::OpenMode::ReadWriteCreate, f), 0);
    bool deleted = true;
    EXPECT_EQ(platform::DosDeleteIfUnused(f, deleted), 0);
    EXPECT_FALSE(deleted);
    EXPECT_TRUE(fs::exists("OLD.DAT"));
    platform::DosClose(f);
}

// The lock is tried, never waited for: a holder elsewhere (an open file
// description's lock conflicts even within this process) makes it busy.
TEST(DosFiles, TryLockTellsThatAnotherHolderHasIt) {
    TempDir t;
    platform::DosFile f;
    ASSERT_EQ(platform::DosOpen("rec.dat", platform::OpenMode::ReadWriteCreate, f), 0);
    const int other = ::open("rec.dat", O_RDWR);
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(other, F_OFD_SETLK, &l), 0);
    bool busy = false;
    EXPECT_EQ(platform::DosTryLock(f, busy), 0);
    EXPECT_TRUE(busy);
    ::close(other);
    EXPECT_EQ(platform::DosTryLock(f, busy), 0);
    EXPECT_FALSE(busy);
    platform::DosClose(f);
}

}  // namespace

namespace {

// Shipped data is found in the current directory first, then (for a test run
// from the build tree) in the source tree's data/; a directory is no data file.
TEST(DataDirectory, CurrentDirectoryFirstThenTheSourceTree) {
    TempDir t;
    const std::string shipped = platform::FindDataDirectory("demo.dat");
    ASSERT_FALSE(shipped.empty());
    EXPECT_NE(shipped, ".");
    EXPECT_TRUE(fs::exists(fs::path(shipped) / "DEMO.DAT"));
    std::ofstream("DEMO.DAT") << "x";
    EXPECT_EQ(platform::FindDataDirectory("Demo.Dat"), ".");
    fs::create_directory("NOFILE.DAT");
    EXPECT_EQ(platform::FindDataDirectory("NOFILE.DAT"), "");
    EXPECT_EQ(platform::FindDataDirectory("qr-nothing-of-this-name"), "");
}

// From a build, data the build made (in the build tree's data/) comes before the
// source tree's data/, both after the current directory and before the
// configured install's data directory.
TEST(DataDirectory, BuildTreeDataBeforeSourceData) {
    TempDir t;
    const std::vector<std::string> dirs = platform::DataDirectories();
    ASSERT_GE(dirs.size(), 3u);
    EXPECT_EQ(dirs.front(), ".");
    EXPECT_EQ(fs::path(dirs[dirs.size() - 3]), fs::path(QR_BINARY_DIR) / "data");
    EXPECT_EQ(fs::path(dirs[dirs.size() - 2]), fs::path(QR_SOURCE_DIR) / "data");
    EXPECT_EQ(dirs.back(), platform::InstalledDataDirectory());
    EXPECT_EQ(dirs.back().front(), '/');

    // A name made for this test alone, so parallel runs do not meet.
    const fs::path built = fs::path(QR_BINARY_DIR) / "data" / ("QR-BUILT-" + std::to_string(getpid()));
    fs::create_directories(built.parent_path());
    std::ofstream(built) << "x";
    EXPECT_EQ(fs::path(platform::FindDataDirectory(built.filename().string())), built.parent_path());
    std::ofstream(built.filename()) << "x";
    EXPECT_EQ(platform::FindDataDirectory(built.filename().string()), ".");
    fs::remove(built);
}

}  // namespace
