// The whole program on a headless host: the command line, missing files, keys end to end.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/viewer/viewer_fixture.h"
#include "viewer/viewer_program.h"
#include "tests/platform/forwarding_host.h"

using viewer_test::Lines;
using viewer_test::LookupBytes;
using viewer_test::RunPagelamp;
using viewer_test::RunResult;
using viewer_test::TempDir;
using viewer_test::VolumeBuilder;

namespace {

// What pagelamp tells after its name when the contents file at `path` is missing.
std::string NoContents(const std::string& path) { return path + ".CON: .CON file not found or not specified."; }

// DOC: topics One and Two on volume A, Three on volume B, and a fourth entry
// that has no lookup entry.
struct Doc {
    // The directory goes with the Doc, so a path from Path() is of use only while the Doc lives.
    TempDir dir;
    std::string Path(const std::string& name = "DOC") const { return (dir.path() / name).string(); }
    explicit Doc(bool withVolumeB = true, const std::string& name = "DOC") {
        VolumeBuilder a, b;
        a.Topic("One", {"first text", "that runs over some lines", "to be longer than", "48 bytes"});
        a.Topic("Two", {"second text"});
        b.Topic("Three", {"third text"});
        // LoadDocument drops the last byte of a contents file shorter than kContentsMax. With the
        // mark there, the mark is what goes and not the end of the last line.
        dir.Write(name + ".CON", Lines({"Contents", "", "One ..... 1", "Two ..... 2", "Three ... 3",
                                        "Four .... 4"}) + "\x1a");
        // Entries stand in the order of the contents lines. An offset counts from the start of its
        // own volume, so Three takes the first offset of `b`, not one that follows on from Two.
        dir.Write(name + ".LUT", LookupBytes('A', a.offsets[0]) + LookupBytes('A', a.offsets[1]) +
                                     LookupBytes('B', b.offsets[0]));
        dir.Write(name + ".DCA", a.File());
        if (withVolumeB) dir.Write(name + ".DCB", b.File());
    }
};

// Row `row`, counted from 1: the loop steps over row - 1 line ends, so row 1 starts at 0 and row 3
// after the second "\n". The row must exist: past the last one, npos + 1 is 0 and the walk would
// start again at the top. A last row without "\n" is taken to the end of the string.
std::string ScreenRow(const std::string& screen, int row) {
    std::size_t at = 0;
    for (int r = 1; r < row; ++r) at = screen.find('\n', at) + 1;
    return screen.substr(at, screen.find('\n', at) - at);
}

// ParseDocumentName cuts the name at the first dot, so "DOC.CON" loads as "DOC". The third run
// asks the same of lower-case letters, though the files are written in upper case.
TEST(Pagelamp, ANameWithDotConOpensTheSameDocument) {
    Doc doc;
    RunResult plain = RunPagelamp({doc.Path()}, "key Down\ndump\nkey Esc\n");
    RunResult dotted = RunPagelamp({doc.Path("DOC.CON")}, "key Down\ndump\nkey Esc\n");
    RunResult lower = RunPagelamp({doc.Path("doc.con")}, "key Down\ndump\nkey Esc\n");
    EXPECT_EQ(plain.dumps, dotted.dumps);
    EXPECT_EQ(plain.dumps, lower.dumps);
    // Three empty dumps would be equal too; this shows that Down was obeyed and a screen dumped.
    EXPECT_NE(plain.dumps.find(">Two"), std::string::npos);
}

// The file on disk has the eight letters "LONGNAME", which is what is left of the fifteen typed.
TEST(Pagelamp, ALongNameIsCutToEightCharacters) {
    Doc doc(true, "LONGNAME");
    RunResult r = RunPagelamp({doc.Path("LONGNAMEANDMORE")}, "dump\nkey Esc\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.dumps.find(">One"), std::string::npos);
}

// A missing contents file ends the program at once instead of asking for it, so the scripts are
// empty. No operand and a path ending in "/" both give an empty name, which LoadDocument refuses
// before it opens a file. In "none.con" the extension is cut off first, so the message has ".CON"
// only once after the name.
TEST(Pagelamp, WithoutAContentsFileItSaysSoAndEnds) {
    Doc doc;
    const struct {
        std::vector<std::string> operands;
        std::string lookedFor;
    } cases[] = {
        {{}, ""},
        {{doc.Path("NONE")}, doc.Path("NONE")},
        {{doc.Path("")}, doc.Path("")},
        {{doc.Path("none.con")}, doc.Path("none")},
    };
    for (const auto& c : cases) {
        RunResult r = RunPagelamp(c.operands, "");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.message, NoContents(c.lookedFor));
    }
    // A second operand gives no status or message: the call itself throws.
    EXPECT_THROW(RunPagelamp({doc.Path(), "extra"}, ""), std::invalid_argument);
}

// Each prompt begins and ends with CR LF, so the first stands on row 2, the next on row 4 and the
// third on row 6. Two keys answer the first two; the third finds the script at its end, hence the
// status -1.
TEST(Pagelamp, AMissingVolumeOrLookupTableIsAskedForUntilItIsThere) {
    for (std::string ext : {"DCA", "LUT"}) {
        Doc doc;
        std::filesystem::remove(doc.dir.path() / ("DOC." + ext));
        RunResult r = RunPagelamp({doc.Path()}, "key Esc\nkey Enter\n");
        EXPECT_EQ(r.status, -1) << "still waiting when the keys ran out";
        const std::string prompt = "DOC     " + ext + " not found.  Press any key when corrected.";
        EXPECT_EQ(ScreenRow(r.lastScreen, 2), prompt + std::string(80 - prompt.size(), ' '));
        EXPECT_EQ(ScreenRow(r.lastScreen, 4), ScreenRow(r.lastScreen, 2));
        EXPECT_EQ(ScreenRow(r.lastScreen, 6), ScreenRow(r.lastScreen, 2)) << "asked again after each key";

        // The prompt reads its key with BreakCheck::On, so code 3 leaves the loop where Esc and
        // Enter only make it look for the files again.
        RunResult broken = RunPagelamp({doc.Path()}, "key code:3\n");
        EXPECT_EQ(broken.status, viewer::kBreakStatus) << "the break key ends the prompt";
    }
}

// A pipe would hold the viewer in its open for good, whatever signal came; a
// device such as /dev/zero never ends. Neither is a document file: each is taken
// as missing, with the prompt or message a missing file gets.
TEST(Pagelamp, FilesThatAreNoFilesAreTakenAsMissing) {
    const struct {
        const char* kind;
        void (*make)(const std::filesystem::path&);
    } kinds[] = {
        {"a FIFO", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"a link to /dev/zero", [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); }},
    };
    // Every pairing gets a new Doc, since the file under test is removed and replaced by something
    // else.
    for (const auto& k : kinds) {
        for (std::string ext : {"CON", "DCA", "LUT", "DCB"}) {
            Doc doc;
            const auto file = doc.dir.path() / ("DOC." + ext);
            std::filesystem::remove(file);
            k.make(file);
            if (ext == "CON") {
                RunResult r = RunPagelamp({doc.Path()}, "");
                EXPECT_EQ(r.status, 1) << k.kind;
                EXPECT_EQ(r.message, NoContents(doc.Path())) << k.kind;
            } else if (ext == "DCB") {
                // Topic Three is on volume B: Enter at the diskette prompt leaves it up.
                RunResult r = RunPagelamp({doc.Path()}, "key Down\nkey Down\nkey Enter\nkey Enter\n");
                // Loading does not complain about volume B: OpenGeneration requires only the first
                // volume and stops at the next one it cannot open. EnsureVolume asks for B when
                // the topic is chosen, and a failed open leaves its prompt on the screen.
                EXPECT_NE(r.lastScreen.find("Insert Diskette B"), std::string::npos) << k.kind;
            } else {
                // One key answers the first prompt with nothing put right, so a second prompt is
                // waiting when the script ends.
                RunResult r = RunPagelamp({doc.Path()}, "key Enter\n");
                EXPECT_EQ(r.status, -1) << k.kind << " " << ext << ": still asking when the keys ran out";
                const std::string prompt = "DOC     " + ext + " not found.  Press any key when corrected.";
                EXPECT_EQ(ScreenRow(r.lastScreen, 2), prompt + std::string(80 - prompt.size(), ' ')) << k.kind;
            }
        }
    }
}

// A headless host that runs `onFirstKey` when the first key is read: the reader
// putting the missing file in place before pressing a key.
class FixOnKeyHost final : public platformtest::ForwardingHost {
public:
    FixOnKeyHost(std::string_view script, std::function<void()> onFirstKey)
        : ForwardingHost(script), onFirstKey_(std::move(onFirstKey)) {}
    platform::KeyText PollKey() override {
        platform::KeyText k = ForwardingHost::PollKey();
        // The member is emptied before the action is called, so the action runs once. On a second
        // key the rename in the test below would find "saved" gone and throw. An empty KeyText
        // means no key was read and does not count. The action is done before the key is handed
        // on, so the viewer's next look finds the file.
        if (!k.empty() && onFirstKey_) std::exchange(onFirstKey_, nullptr)();
        return k;
    }
    int NativeColumns() const override { return 80; }

private:
    std::function<void()> onFirstKey_;
};

// The "x" answers the prompt for DOC.DCA, and reading it moves the volume back, so the next round
// of LoadDocument finds all the files.
TEST(Pagelamp, AVolumePutInPlaceAtThePromptIsOpenedOnTheNextKey) {
    Doc doc;
    const auto volume = doc.dir.path() / "DOC.DCA";
    std::filesystem::rename(volume, doc.dir.path() / "saved");
    // The action holds `doc` and `volume` by reference; both are declared before the host and so
    // outlive it.
    FixOnKeyHost host("type x\ntype 2\nkey Esc\n", [&] { std::filesystem::rename(doc.dir.path() / "saved", volume); });
    platform::ProgramArgs args;
    args.operands = {doc.Path()};
    std::string message;
    EXPECT_EQ(viewer::RunViewer(host, args, message), 0) << "the list came up and Esc left it";
    EXPECT_EQ(message, "");
}

TEST(Pagelamp, EnterOpensTheTopicAndEscReturnsToTheListAsItWas) {
    Doc doc;
    RunResult r = RunPagelamp({doc.Path()}, "key Down\nkey Enter\ndump\nkey Esc\ndump\nkey Esc\n");
    EXPECT_EQ(r.status, 0);
    // The first dump begins with "screen" at 0. Searching from 1 passes over it and finds where
    // the second dump begins.
    auto second = r.dumps.find("screen", 1);
    std::string text = r.dumps.substr(0, second), list = r.dumps.substr(second);
    EXPECT_NE(text.find("\n                    Two                 "), std::string::npos);
    EXPECT_NE(text.find("second text"), std::string::npos);
    // One stands just before Two on the same volume, so its absence shows that the view began at
    // the offset looked up and not at the start of the volume.
    EXPECT_EQ(text.find("first text"), std::string::npos);
    EXPECT_NE(list.find(">Two"), std::string::npos);
}

TEST(Pagelamp, ATopicOnVolumeBAsksForItsDiskette) {
    Doc doc;
    // Esc at the prompt goes back to the list; Enter at the next one opens volume B.
    RunResult r = RunPagelamp({doc.Path()},
                              "key Down\nkey Down\nkey Enter\ndump\nkey Esc\ndump\nkey Enter\nkey Enter\ndump\n");
    std::vector<std::string> dumps;
    // ++at moves past the hit just used, so the next search finds the following dump. For the last
    // dump the inner find gives npos, and substr then takes all that is left.
    for (std::size_t at = 0; (at = r.dumps.find("screen", at)) != std::string::npos; ++at)
        dumps.push_back(r.dumps.substr(at, r.dumps.find("screen", at + 1) - at));
    // The subscripts below need three dumps, so a shorter list must end the test here.
    ASSERT_GE(dumps.size(), 3u);
    EXPECT_NE(dumps[0].find("Insert Diskette B"), std::string::npos);
    EXPECT_NE(dumps[0].find("Press Enter when ready."), std::string::npos);
    EXPECT_NE(dumps[1].find(">Three"), std::string::npos);
    EXPECT_NE(dumps[2].find("third text"), std::string::npos);
}

TEST(Pagelamp, EnterOnAnEntryWithoutLookupEntryOnlyBeeps) {
    Doc doc;
    RunResult r = RunPagelamp({doc.Path()}, "key Down\nkey Down\nkey Down\nkey Enter\ndump\nkey Esc\n");
    EXPECT_EQ(r.status, 0);
    // The whole tone record is compared, so a second beep would fail as well.
    EXPECT_EQ(r.tones, "800 4\n");
    EXPECT_NE(r.dumps.find(">Four"), std::string::npos);
}

// Code 3 does nothing in the list: the dump after it is made and the run ends with -1 for want of
// keys. In the text view it ends the program before the dump is reached, so `dumps` stays empty.
TEST(Pagelamp, TheBreakKeyEndsTheTextViewButNotTheTopicList) {
    Doc doc;
    RunResult list = RunPagelamp({doc.Path()}, "key code:3\ndump\n");
    EXPECT_EQ(list.status, -1);
    EXPECT_NE(list.dumps.find(">One"), std::string::npos);
    RunResult text = RunPagelamp({doc.Path()}, "key Enter\nkey code:3\ndump\n");
    EXPECT_EQ(text.status, viewer::kBreakStatus);
    EXPECT_EQ(text.dumps, "");
}

}  // namespace
