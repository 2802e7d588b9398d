// Document files: the name, loading, the disk prompt and the scans through the window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/viewer/viewer_fixture.h"
#include "viewer/document_files.h"

using namespace viewer;
using viewer_test::LookupBytes;
using viewer_test::Rig;
using viewer_test::TempDir;

namespace {

TEST(DocumentName, TakesTheDirectoryAndAnEightCharacterNameField) {
    struct Case {
        const char *typed, *dir, *name;
    };
    // The directory ends at the last slash, so the dot in v1.2 is not taken for the start of an
    // extension. The name stops at its dot or after eight characters, keeps its letter case, and
    // may come out empty.
    for (Case c : {Case{"QUILL", ".", "QUILL"}, Case{"QUILL.CON", ".", "QUILL"}, Case{"quill.con", ".", "quill"},
                   Case{"docs/QUILL", "docs", "QUILL"}, Case{"/usr/share/doc/qr/QUILL.CON", "/usr/share/doc/qr", "QUILL"},
                   Case{"../v1.2/NAME", "../v1.2", "NAME"}, Case{"/QUILL", "/", "QUILL"},
                   Case{"LONGERNAME", ".", "LONGERNA"}, Case{"", ".", ""}, Case{"docs/", "docs", ""},
                   Case{".CON", ".", ""}}) {
        DocumentName n = ParseDocumentName(c.typed);
        EXPECT_EQ(n.dir, c.dir) << c.typed;
        EXPECT_EQ(n.name, c.name) << c.typed;
    }
    Document d;
    d.name = "DOC";
    // The name is padded with blanks to eight characters and the extension follows without a dot,
    // 11 characters in all.
    EXPECT_EQ(NameField(d, "DCA"), "DOC     DCA");
}

TEST(LookupTable, EntriesAreEightBytesAndAPartialOneIsIgnored) {
    // Four reserved bytes, the volume letter, the offset's high, low and middle byte.
    EXPECT_EQ(LookupBytes('B', 0x123456), std::string("\0\0\0\0B\x12\x56\x34", 8));
    // 8 + 8 + 5 = 21 bytes: the last five are too few for a third entry.
    std::string bytes = LookupBytes('A', 0) + LookupBytes('B', 0x123456) + "\x01\x02\x03\x04\x05";
    auto table = ParseLookupTable({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].letter, 'A');
    EXPECT_EQ(table[0].offset, 0u);
    EXPECT_EQ(table[1].letter, 'B');
    EXPECT_EQ(table[1].offset, 0x123456u);
    EXPECT_TRUE(ParseLookupTable({}).empty());
}

TEST(LoadDocument, KeepsAtMost18432ContentsBytesAndDropsTheMarkOfAShortFile) {
    struct Case {
        std::size_t fileSize, kept;
    };
    // A file below 18432 bytes loses its last byte, whatever that byte is: here it is an x, not
    // 0x1A. From 18432 on the limit cuts the file and nothing more is dropped, and an empty file
    // has no byte to lose.
    for (Case c : {Case{100, 99}, Case{18431, 18430}, Case{18432, 18432}, Case{20000, 18432}, Case{0, 0}}) {
        TempDir dir;
        dir.Write("DOC.CON", std::string(c.fileSize, 'x'));
        dir.Write("DOC.LUT", LookupBytes('A', 0) + LookupBytes('A', 5));
        dir.Write("DOC.DCA", "A~\r\n\x1a");
        Rig rig;
        viewer_test::Load(rig, dir);
        EXPECT_EQ(rig.v.doc.contents.size(), c.kept) << c.fileSize;
        EXPECT_EQ(rig.v.doc.lookup.size(), 2u);
        EXPECT_EQ(rig.v.volume.openLetter, 'A');
    }
}

TEST(LoadDocument, FindsFilesWhateverTheirLetterCase) {
    TempDir dir;
    dir.Write("doc.con", "Topic .. 1\r\n\x1a");
    dir.Write("Doc.Lut", LookupBytes('A', 0));
    dir.Write("DOC.dca", "A~\r\n\x1a");
    Rig rig;
    viewer_test::Load(rig, dir, "Doc.CON");
    // The file has 13 bytes, and the end mark is the one dropped.
    EXPECT_EQ(rig.v.doc.contents.size(), 12u);
    EXPECT_EQ(rig.v.doc.lookup.size(), 1u);
}

// A rig with volume A holding `text` (plus its end mark) opened.
struct VolumeRig : Rig {
    // Tests write further volumes here after the rig is built, since another volume's file is
    // looked for only when it is asked for.
    TempDir dir;
    explicit VolumeRig(const std::string& text, std::string_view script = "", int columns = 80)
        : Rig(script, columns) {
        dir.Write("DOC.CON", "x\x1a");
        dir.Write("DOC.LUT", "");
        dir.Write("DOC.DCA", text + "\x1a");
        viewer_test::Load(*this, dir);
    }
};

TEST(TextWindow, ScanningBackFromWindowStart5000LoadsFromZeroAndGoesOnAt4999) {
    std::string text(20000, 'x');
    text[4999] = '#';
    text[5000] = '#';  // inside the old window, before the scan's start: must not count
    VolumeRig rig(text);
    LoadWindow(rig.v, 5000);
    ASSERT_EQ(rig.v.window.length, 10240);
    // Position -1 is the byte just before the window, offset 4999. Stepping back 8192 from 5000
    // would pass the start of the file, so the window is loaded from 0 and the scan resumes at
    // position 4999 in it.
    BackwardHit hit = ScanBackward(rig.v, -1, '#');
    EXPECT_TRUE(hit.found);
    EXPECT_EQ(rig.v.window.start, 0);
    EXPECT_EQ(hit.pos, 4999);

    // The mark at 5000 stays, so a scan that began one byte too late would find it and fail the
    // test below.
    text[4999] = 'x';
    VolumeRig none(text);
    LoadWindow(none.v, 5000);
    hit = ScanBackward(none.v, -1, '#');
    EXPECT_FALSE(hit.found);
    EXPECT_EQ(none.v.window.start, 0);
    EXPECT_EQ(hit.pos, 0);
}

TEST(TextWindow, ScanningBackStepsBy8192) {
    std::string text(30000, 'x');
    text[20000 - 8192] = '#';
    VolumeRig rig(text);
    LoadWindow(rig.v, 20000);
    BackwardHit hit = ScanBackward(rig.v, -1, '#');
    EXPECT_TRUE(hit.found);
    // The new window starts at 11808 and, at 10240 bytes, overlaps the old one; the scan resumes
    // at position 8191, offset 19999. The mark sits on the last byte the scan reaches before it
    // would need another load.
    EXPECT_EQ(rig.v.window.start, 20000 - 8192);
    EXPECT_EQ(hit.pos, 0);
}

TEST(TextWindow, ScanningForwardLoadsTheNextWindowWithoutSkippingAByte) {
    // 10239 is the last byte of the first 10240-byte window and 10240 the first byte after it;
    // 20480 is two windows in, and 24998 is the last text byte but one.
    for (std::int64_t at : {10239, 10240, 20480, 24998}) {
        std::string text(25000, 'x');
        text[std::size_t(at)] = '#';
        VolumeRig rig(text);
        LoadWindow(rig.v, 0);
        std::int64_t pos = ScanForward(rig.v, 0, '#');
        // Scan results count from the window's start, which moves with each load, so the two must
        // be added to get the offset in the volume.
        EXPECT_EQ(rig.v.window.start + pos, at);
    }
    VolumeRig rig(std::string(25000, 'x'));
    LoadWindow(rig.v, 0);
    std::int64_t pos = ScanForward(rig.v, 0, '#');
    EXPECT_TRUE(rig.v.window.holdsEnd);
    // A miss is reported as the position just past the window's last byte, not as a negative
    // number.
    EXPECT_EQ(pos, rig.v.window.length);
    EXPECT_EQ(rig.v.window.start + rig.v.window.length, 25000) << "the end mark is not text";
}

TEST(TextWindow, ALoadPastTheVolumeEndGivesAnEmptyWindow) {
    VolumeRig rig("short\r\n");
    LoadWindow(rig.v, 1000000);
    EXPECT_EQ(rig.v.window.length, 0);
    EXPECT_TRUE(rig.v.window.holdsEnd);
    // The text is 7 bytes long with its line feed at offset 6, so the line found is the empty one
    // that begins at 7. The scan had to load an earlier window to see that, hence the start of 0
    // below.
    EXPECT_EQ(LineStart(rig.v, 0), 7) << "scans back into the text";
    EXPECT_EQ(rig.v.window.start, 0);
}

// Both columns are included and count from 1, so 1 to 80 is a whole wide row.
std::string Row(const Rig& rig, int row, int first, int last) { return rig.RowText(row, first, last); }

TEST(EnsureVolume, TheOpenVolumeNeedsNoPrompt) {
    VolumeRig rig("A~\r\n");  // an empty script: reading a key would end the run
    EXPECT_EQ(EnsureVolume(rig.v, 'A'), VolumeResult::Done);
    // Row 11 is where the prompt would put its first line.
    EXPECT_EQ(Row(rig, 11, 1, 80), std::string(80, ' '));
}

TEST(EnsureVolume, EnterOpensTheOtherVolumeAtThePrompt) {
    for (int columns : {80, 40}) {
        VolumeRig rig("A~\r\n", "key Enter\n", columns);
        rig.dir.Write("DOC.DCB", "B text\r\n\x1a");
        EXPECT_EQ(EnsureVolume(rig.v, 'B'), VolumeResult::Done);
        EXPECT_EQ(rig.v.volume.openLetter, 'B');
        // Both lines are centred: 17 characters leave (80 - 17) / 2 = 31 blanks before column 32,
        // or 11 before column 12 on the narrow screen; 23 characters leave 28 or 8.
        const int insert = columns == 80 ? 32 : 12, enter = columns == 80 ? 29 : 9;
        EXPECT_EQ(Row(rig, 11, insert, insert + 16), "Insert Diskette B");
        EXPECT_EQ(Row(rig, 12, enter, enter + 22), "Press Enter when ready.");
        std::uint8_t buf[6];
        // Reading from offset 0 shows that reads now go to volume B, not just that the letter
        // changed.
        EXPECT_EQ(ReadBlock(rig.v, 0, buf), 6u);
        EXPECT_EQ(std::string(buf, buf + 6), "B text");
    }
}

TEST(EnsureVolume, OtherKeysAbandonAndAFailedSwapKeepsTheOpenVolume) {
    // Each prompt takes one key: the first call uses up Esc, the second the other three.
    VolumeRig rig("A text\r\n", "key Esc\nkey Enter\nkey Enter\ntype x\n");
    EXPECT_EQ(EnsureVolume(rig.v, 'B'), VolumeResult::Abandoned);
    // No DOC.DCC: Enter tries again and again, "x" gives up.
    EXPECT_EQ(EnsureVolume(rig.v, 'C'), VolumeResult::Abandoned);
    EXPECT_EQ(rig.v.volume.openLetter, 'A');
    // The failed tries must leave volume A readable, not merely recorded as open.
    std::uint8_t buf[6];
    ASSERT_EQ(ReadBlock(rig.v, 0, buf), 6u);
    EXPECT_EQ(std::string(buf, buf + 6), "A text");
}

TEST(EnsureVolume, LettersOutsideAToZAreRefusedLikeAMissingDiskette) {
    VolumeRig rig("A~\r\n", "key Enter\nkey Esc\n");
    // The character [ comes right after Z in ASCII. Its file exists, so the refusal can come only
    // from the letter: Enter leads back to the prompt, and Esc then gives up.
    rig.dir.Write("DOC.DC[", "odd\x1a");
    EXPECT_EQ(EnsureVolume(rig.v, '['), VolumeResult::Abandoned);
    EXPECT_EQ(rig.v.volume.openLetter, 'A');
}

}  // namespace
