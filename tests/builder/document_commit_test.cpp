// A document is replaced whole: the journal, a committed build carried out from any
// step by whoever comes next, what a killed build leaves, readers that keep what they
// loaded, and the largest source a document can be made from.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "builder/assemble.h"
#include "builder/source.h"
#include "builder/write_document.h"
#include "platform/cp437.h"
#include "tests/builder/document_reading.h"
#include "viewer/document_commit.h"
#include "viewer/document_files.h"

namespace fs = std::filesystem;
using viewer_test::ReadDocument;
using viewer_test::Rig;
using viewer_test::TempDir;

namespace {

// `topics` topics whose every line names `word`, over volumes of 600 bytes.
builder::DocumentFiles Edition(const std::string& word, int topics) {
    std::string src = "# The " + word + " edition\n";
    for (int t = 1; t <= topics; ++t) {
        src += "\n### " + word + " topic " + std::to_string(t) + "\n";
        for (int l = 1; l <= 8 + t % 3; ++l) src += "  " + word + " " + std::to_string(t) + "." + std::to_string(l) + "\n";
    }
    builder::LayoutOptions opt;
    opt.volumeSize = 600;
    return builder::Assemble(builder::ParseSource(src), opt);
}

std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> DocumentNames(std::size_t volumes) {
    std::vector<std::string> names{"DOC.CON", "DOC.LUT"};
    for (std::size_t i = 0; i < volumes; ++i) names.push_back("DOC." + viewer::VolumeExt(i));
    std::sort(names.begin(), names.end());
    return names;
}

struct Editions {
    builder::DocumentFiles oldFiles = Edition("old", 9), newFiles = Edition("new", 4);
    std::string oldReading, newReading;
    Editions() {
        TempDir a, b;
        EXPECT_EQ(builder::WriteDocument((a.path() / "DOC").string(), oldFiles), "");
        EXPECT_EQ(builder::WriteDocument((b.path() / "DOC").string(), newFiles), "");
        oldReading = ReadDocument((a.path() / "DOC").string());
        newReading = ReadDocument((b.path() / "DOC").string());
    }
};

// The state a build of `files` leaves once it has committed and done none of its renames.
void LeaveCommitted(const TempDir& dir, const builder::DocumentFiles& files) {
    for (std::size_t i = 0; i < files.volumes.size(); ++i) dir.Write("DOC." + viewer::VolumeExt(i) + ".new", files.volumes[i]);
    dir.Write("DOC.LUT.new", files.lookup);
    dir.Write("DOC.CON.new", files.contents);
    dir.Write("DOC.JNL", viewer::JournalText({"DOC", files.volumes.size()}));
}

TEST(Journal, NamesItsDocumentAndVolumesAndNothingElse) {
    viewer::Journal j;
    ASSERT_TRUE(viewer::ParseJournal(viewer::JournalText({"Doc_1-x", 26}), j));
    EXPECT_EQ(j.name, "Doc_1-x");
    EXPECT_EQ(j.volumes, 26u);
    // A journal directs renames: nothing in one may reach beyond the document's own files.
    for (const char* text : {"", "name DOC\nvolumes 0\n", "name DOC\nvolumes 27\n", "name DOC\nvolumes 3",
                             "name DOC\nvolumes 3x\n", "name DOC\nvolumes \n", "name \nvolumes 1\n",
                             "name ../x\nvolumes 1\n", "name a/b\nvolumes 1\n", "name NINECHARS\nvolumes 1\n",
                             "name DOC.CON\nvolumes 1\n", "volumes 1\nname DOC\n"})
        EXPECT_FALSE(viewer::ParseJournal(text, j)) << text;
}

TEST(DocumentCommit, ACommittedBuildIsCarriedOutFromWhicheverStepItStopped) {
    Editions ed;
    ASSERT_NE(ed.oldReading, ed.newReading);
    const std::size_t newVolumes = ed.newFiles.volumes.size();
    ASSERT_LT(newVolumes, ed.oldFiles.volumes.size());
    // The renames as the journal orders them, then the old volumes past the new last one.
    std::vector<std::string> steps;
    for (std::size_t i = 0; i < newVolumes; ++i) steps.push_back(viewer::VolumeExt(i));
    steps.insert(steps.end(), {"LUT", "CON"});
    for (std::size_t done = 0; done <= steps.size(); ++done) {
        SCOPED_TRACE(std::to_string(done) + " renames done");
        TempDir dir;
        const std::string base = (dir.path() / "DOC").string();
        ASSERT_EQ(builder::WriteDocument(base, ed.oldFiles), "");
        LeaveCommitted(dir, ed.newFiles);
        for (std::size_t s = 0; s < done; ++s) fs::rename(base + "." + steps[s] + ".new", base + "." + steps[s]);
        // The next reader finishes it, and so reads the new document whole.
        EXPECT_EQ(ReadDocument(base), ed.newReading);
        EXPECT_EQ(Names(dir.path()), DocumentNames(newVolumes));
    }
}

TEST(DocumentCommit, AReaderThatMayNotWriteReadsThroughTheJournal) {
    Editions ed;
    TempDir dir;
    const std::string base = (dir.path() / "DOC").string();
    ASSERT_EQ(builder::WriteDocument(base, ed.oldFiles), "");
    LeaveCommitted(dir, ed.newFiles);
    fs::rename(base + ".DCA.new", base + ".DCA");  // one rename done before the kill
    const auto before = Names(dir.path());
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    // A reader of its own that can write nothing in the directory (root writes anywhere,
    // so it becomes nobody). Its exit status says what it read.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        ::chmod(dir.path().c_str(), 0555);
        const std::string seen = ReadDocument(base);
        ::_exit(seen == ed.newReading ? 0 : seen == ed.oldReading ? 1 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: read the old document, 2: a mixture, 3: could not become nobody";
    EXPECT_EQ(Names(dir.path()), before) << "the reader changed the directory";
    // One that may write carries the build out.
    EXPECT_EQ(ReadDocument(base), ed.newReading);
    EXPECT_EQ(Names(dir.path()), DocumentNames(ed.newFiles.volumes.size()));
}

TEST(DocumentCommit, ABuildClearsWhatAKilledBuildLeftAndWritesThroughNoLink) {
    Editions ed;
    struct Case {
        const char* what;
        bool committed;
        std::vector<std::string> left;  // files of a build that never committed
    };
    for (const Case& c : {Case{"temporary files", false, {"DOC.DCA.new", "DOC.DCZ.new", "DOC.CON.new", "DOC.JNL.new"}},
                          Case{"a journal that commits nothing", false, {"DOC.JNL", "DOC.LUT.new"}},
                          Case{"a committed build", true, {}}}) {
        SCOPED_TRACE(c.what);
        TempDir dir, outside;
        const std::string base = (dir.path() / "DOC").string();
        ASSERT_EQ(builder::WriteDocument(base, ed.oldFiles), "");
        if (c.committed) LeaveCommitted(dir, ed.newFiles);
        for (const auto& name : c.left) dir.Write(name, "left by a killed build");
        // A temporary name made a link to a file elsewhere is replaced, never written through.
        outside.Write("victim", "keep");
        fs::remove(dir.path() / "DOC.LUT.new");
        fs::create_symlink(outside.path() / "victim", dir.path() / "DOC.LUT.new");

        ASSERT_EQ(builder::WriteDocument(base, ed.oldFiles), "");
        EXPECT_EQ(ReadDocument(base), ed.oldReading);
        EXPECT_EQ(Names(dir.path()), DocumentNames(ed.oldFiles.volumes.size()));
        EXPECT_EQ(fs::file_size(outside.path() / "victim"), 4u) << "written through the link";
    }
}

TEST(DocumentCommit, AViewerKeepsTheDocumentItLoadedWhileItIsBuiltAgain) {
    Editions ed;
    TempDir dir;
    const std::string base = (dir.path() / "DOC").string();
    ASSERT_EQ(builder::WriteDocument(base, ed.newFiles), "");
    Rig rig(viewer_test::PromptAnswers());
    ASSERT_EQ(viewer::LoadDocument(rig.v, viewer::ParseDocumentName(base)), viewer::LoadResult::Loaded);
    // Built again with more volumes: the running viewer goes on reading its own, the
    // volumes it opens later included.
    ASSERT_EQ(builder::WriteDocument(base, ed.oldFiles), "");
    EXPECT_EQ(viewer_test::ReadTopics(rig), ed.newReading);
    viewer::CloseDocument(rig.v);
    EXPECT_EQ(ReadDocument(base), ed.oldReading);
}

TEST(DocumentCommit, AVolumeMissingAtTheStartOpensOnlyWhileTheDocumentIsTheSame) {
    TempDir dir;
    dir.Write("DOC.CON", "x\x1a");
    dir.Write("DOC.LUT", "");
    dir.Write("DOC.DCA", "A text\r\n\x1a");
    Rig same("key Enter\n"), rebuilt("key Enter\nkey Enter\nkey Esc\n");
    viewer_test::Load(same, dir);
    viewer_test::Load(rebuilt, dir);
    dir.Write("DOC.DCB", "B text\r\n\x1a");
    EXPECT_EQ(viewer::EnsureVolume(same.v, 'B'), viewer::VolumeResult::Done);
    // Another document's contents now: its volume B belongs to that one.
    dir.Write("DOC.CON.new", "y\x1a");
    fs::rename(dir.path() / "DOC.CON.new", dir.path() / "DOC.CON");
    EXPECT_EQ(viewer::EnsureVolume(rebuilt.v, 'B'), viewer::VolumeResult::Abandoned);
    EXPECT_EQ(rebuilt.v.volume.openLetter, 'A');
    viewer::CloseDocument(same.v);
    viewer::CloseDocument(rebuilt.v);
}

TEST(SourceLimit, EveryCodePage437GlyphTakesAtMostThreeBytesOfUtf8) {
    std::size_t longest = 0;
    for (int b = 1; b < 256; ++b) {
        const char32_t cp = platform::Cp437ToUnicode(std::uint8_t(b));
        longest = std::max<std::size_t>(longest, cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4);
    }
    EXPECT_EQ(longest, builder::kMostBytesPerCharacter);
}

}  // namespace
