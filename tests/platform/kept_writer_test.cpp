// The terminal's writer of the kept puzzle: the newest bytes of each name on disk,
// whole, with far fewer writes than changes; what still waits is written when the
// program ends; an empty text removes the file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "platform/kept_files.h"
#include "platform/kept_writer.h"

namespace {

namespace fs = std::filesystem;

struct Dir {
    Dir() {
        std::string pattern = (fs::temp_directory_path() / "qr-kept-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
        path = pattern;
    }
    ~Dir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(path / "state" / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    fs::path path;
};

TEST(KeptWriter, TheNewestBytesWinAndChangesShareWrites) {
    Dir d;
    const std::string state = (d.path / "state").string();
    std::uint64_t writes = 0;
    {
        platform::KeptWriter writer(state, true, std::chrono::milliseconds(200));
        for (int i = 0; i < 500; ++i) writer.Keep("puzzle-80", std::string(1000, static_cast<char>('a' + i % 26)) + std::to_string(i));
        writer.Keep("other", "x");
        writer.Flush();
        EXPECT_EQ(d.Read("puzzle-80"), std::string(1000, static_cast<char>('a' + 499 % 26)) + "499");
        writer.Keep("other", "");
        writer.Keep("puzzle-80", "last");
        writes = writer.Writes();
        EXPECT_EQ(writer.Failure(), "");
    }  // the end of the program: what waits is written
    EXPECT_LT(writes, 50u);
    EXPECT_EQ(d.Read("puzzle-80"), "last");
    EXPECT_FALSE(fs::exists(d.path / "state" / "other"));
    // Made private to the user, and nothing but the kept files left in it.
    struct stat st {};
    ASSERT_EQ(::stat(state.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(std::distance(fs::directory_iterator(state), fs::directory_iterator()), 1);
    std::string bytes;
    EXPECT_EQ(platform::ReadKeptFile(state, "puzzle-80", bytes), platform::KeptLoad::Read);
    EXPECT_EQ(bytes, "last");
}

// Names that would leave the directory are refused; a file too long is no kept file.
TEST(KeptFiles, NamesStayInTheDirectoryAndSizeIsBounded) {
    Dir d;
    const std::string state = (d.path / "state").string();
    std::string why;
    for (const char* name : {"", "../escape", "a/b", ".hidden"})
        EXPECT_FALSE(platform::StoreKeptFile(state, name, "x", false, why)) << name;
    EXPECT_FALSE(fs::exists(d.path / "escape"));
    ASSERT_TRUE(platform::StoreKeptFile(state, "big", std::string(platform::kKeptFileLimit + 1, 'x'), false, why));
    std::string bytes;
    EXPECT_EQ(platform::ReadKeptFile(state, "big", bytes), platform::KeptLoad::Unreadable);
    EXPECT_EQ(bytes, "");
    EXPECT_EQ(platform::ReadKeptFile(state, "none", bytes), platform::KeptLoad::Missing);
}

// Two games of the player keeping at once: the last write wins, and a reader
// meanwhile finds one game's bytes whole, never a mixture or a part.
TEST(KeptFiles, TwoGamesAtOnceNeverDamageTheFile) {
    Dir d;
    const std::string state = (d.path / "state").string();
    const std::string a(3000, 'a'), b(5000, 'b');
    auto game = [&](const std::string& bytes) {
        std::string why;
        for (int i = 0; i < 300; ++i) EXPECT_TRUE(platform::StoreKeptFile(state, "puzzle-80", bytes, false, why)) << why;
    };
    std::string why;
    ASSERT_TRUE(platform::StoreKeptFile(state, "puzzle-80", a, false, why));
    std::thread first(game, a), second(game, b);
    int seen = 0;
    for (int i = 0; i < 2000; ++i) {
        std::string bytes;
        const bool whole = platform::ReadKeptFile(state, "puzzle-80", bytes) == platform::KeptLoad::Read &&
                           (bytes == a || bytes == b);
        EXPECT_TRUE(whole) << bytes.size();
        if (!whole) break;  // the writers still finish before the test ends
        ++seen;
    }
    first.join();
    second.join();
    EXPECT_EQ(seen, 2000);
    EXPECT_EQ(std::distance(fs::directory_iterator(state), fs::directory_iterator()), 1);
}

}  // namespace

// The game (its open file's path) and the puzzle tool (the path typed) must name one
// puzzle file alike wherever each was started and however the path was spelled.
TEST(KeptFiles, OneFileHasOneIdentityHoweverItsPathIsSpelled) {
    const std::string here = fs::current_path().string();
    const struct {
        const char* path;
        std::string identity;
    } cases[] = {
        {"QUOTES", here + "/QUOTES"},
        {"./QUOTES", here + "/QUOTES"},
        {"sub/../QUOTES", here + "/QUOTES"},
        {"/a//b/./c/../QUOTES", "/a/b/QUOTES"},
        {"/../QUOTES", "/QUOTES"},
        {"/", "/"},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::KeptFileIdentity(c.path), c.identity) << c.path;
}
