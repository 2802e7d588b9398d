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

    fs::create_directory("folder");
    EXPECT_EQ(platform::DosOpen("FOLDER", platform::OpenMode::ReadWriteCreate, f), platform::kDosPathAccess);
    fs::create_symlink("/dev/full", "full.dat");
    ASSERT_EQ(platform::DosOpen("full.dat", platform::OpenMode::ReadWriteCreate, f), 0);
    EXPECT_EQ(platform::DosWriteAt(f, 0, data), platform::kDosDiskFull);
    platform::DosClose(f);
    EXPECT_EQ(platform::DosOpen("missing", platform::OpenMode::ReadOnly, f), platform::kDosFileNotFound);
}

}  // namespace

namespace {

// Shipped data is found in the current directory first, then (for a test run
// from the build tree) in the source tree's data/; a directory is no data file.
TEST(DataDirectory, CurrentDirectoryFirstThenTheSourceTree) {
    TempDir t;
    const std::string shipped = platform::FindDataDirectory("sample.con");
    ASSERT_FALSE(shipped.empty());
    EXPECT_NE(shipped, ".");
    EXPECT_TRUE(fs::exists(fs::path(shipped) / "SAMPLE.CON"));
    std::ofstream("SAMPLE.CON") << "x";
    EXPECT_EQ(platform::FindDataDirectory("Sample.Con"), ".");
    fs::create_directory("NOFILE.DAT");
    EXPECT_EQ(platform::FindDataDirectory("NOFILE.DAT"), "");
    EXPECT_EQ(platform::FindDataDirectory("qr-nothing-of-this-name"), "");
}

// From a build, data the build made (in the build tree's data/) comes before the
// source tree's data/, and both come after the current directory.
TEST(DataDirectory, BuildTreeDataBeforeSourceData) {
    TempDir t;
    const std::vector<std::string> dirs = platform::DataDirectories();
    ASSERT_GE(dirs.size(), 2u);
    EXPECT_EQ(dirs.front(), ".");
    EXPECT_EQ(fs::path(dirs[dirs.size() - 2]), fs::path(QR_BINARY_DIR) / "data");
    EXPECT_EQ(fs::path(dirs.back()), fs::path(QR_SOURCE_DIR) / "data");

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
