// export and import: every byte of a file survives the trip through text, and a
// text that is not one is refused at its line.
#include <gtest/gtest.h>

#include "puzzletool/export_text.h"
#include "puzzletool/tool_error.h"

namespace {

using namespace puzzles;
using Bytes = std::vector<std::uint8_t>;

// Gives the image a length equal to the bytes it holds, so each test changes the file's length
// just by resizing its bytes.
FileImage Image(const Bytes& bytes) { return FileImage{bytes, static_cast<std::int64_t>(bytes.size())}; }

// A file with what the game and careless hands leave in one: players (one free by
// its initials but with a record), cleared and odd statistics, a cryptogram
// without key and junk in its key, bytes outside ASCII, a backslash, reserve bytes.
Bytes OddFile() {
    game::Record h = game::NewHeader();
    // The count includes the header: one header and two puzzles.
    game::SetInt(h, game::kRecordCountField, 3);
    game::SetText(h, game::PlayerInitialsField(0), "AB");
    game::SetInt(h, game::PlayerLastRecord(0), 3);
    game::SetInt(h, game::PlayerLastRecord(1), 2);  // initials zero: free, yet a record
    game::SetText(h, game::PlayerInitialsField(2), " X ");
    game::SetInt(h, game::PlayerLastRecord(2), -7);
    // Not zero, so that losing it on the way through text would show in the comparison.
    h[300] = 0xAB;

    // The title holds a real backslash followed by x41. Export must double that backslash, or
    // import would read the four characters as an escape for one letter.
    game::Record a = game::NewPuzzleRecord({"  LEADING BLANKS, A BACKSLASH \\ AND A TAB\t", "", "LINE 3", "\xB0\xB1"},
                                           "QWERTYUIOPASDFGHJKLZXCVBNM", true, true, "Title \\x41 not an escape");
    game::SetReal(a, game::kSolveCountField, 2);
    game::SetReal(a, game::kTotalTimeField, 155);
    game::SetReal(a, game::kBestTimeField, 75);
    game::SetText(a, game::kBestInitialsField, "XYZ");
    // The key is 26 zero bytes, not blanks; the two must stay distinct in the text for the file to
    // come back the same.
    game::Record b = game::NewPuzzleRecord({"KBOO", "", "", ""}, std::string(26, '\0'), false, false, "");
    game::SetRealBytes(b, game::kSolveCountField, game::kClearedReal);
    // Written as a number this would be a plain zero and its first three bytes would be lost, so
    // the text carries it as raw bytes. The next value, 1, survives as a number and is written as
    // one.
    game::SetRealBytes(b, game::kTotalTimeField, {1, 2, 3, 0});    // exponent 0 with other bytes
    game::SetRealBytes(b, game::kBestTimeField, {0, 0, 0, 0x81});  // 1
    // Neither 5 nor -2 is what yes or no stands for, so both are exported as numbers.
    game::SetInt(b, game::kKeyKnownField, 5);
    game::SetInt(b, game::kHiddenLettersField, -2);
    // Only the first byte of the initials becomes zero; the text then shows a single \x00, and
    // import has to restore the rest of the field.
    b[static_cast<std::size_t>(game::kBestInitialsField.offset)] = 0;

    Bytes out(h.begin(), h.end());
    out.insert(out.end(), a.begin(), a.end());
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

TEST(ExportImport, EveryByteComesBack) {
    const Bytes odd = OddFile();
    Bytes padded = odd;  // a file written in whole blocks of 128 bytes, ending in a marker
    // Rounds up to a whole block, less one byte for the marker: 300 bytes would give 427 / 128 = 3
    // blocks, so 383 bytes and then the marker as the 384th.
    padded.resize((padded.size() + 127) / 128 * 128 - 1, 0);
    padded.push_back(0x1A);
    Bytes cut = odd;  // a last record never padded: its end reads as zero
    // Import must give back the short length too, not a last record filled up with zeros.
    cut.resize(cut.size() - 30);
    const game::Record header = game::NewHeader();
    // A header alone, the smallest file tried: no puzzle blocks at all.
    const Bytes fresh(header.begin(), header.end());
    for (const Bytes& file : {odd, padded, cut, fresh}) {
        const std::string text = ExportText(Image(file), "F");
        EXPECT_EQ(ImportText(text, "t"), file) << text;
    }
}

TEST(ExportImport, TheTextReadsAsThePuzzles) {
    // Blanks in the expected lines count. One separates the name from its value, so "line" with
    // three blanks has two of its own, and "-7" with two has one belonging to the initials. The
    // blank after the X is dropped on export and must be padded back on import.
    const std::string text = ExportText(Image(OddFile()), "F");
    for (const char* line : {"player 0 3 AB\n", "player 1 2 \\x00\\x00\\x00\n", "player 2 -7  X\n",
                             "line   LEADING BLANKS, A BACKSLASH \\\\ AND A TAB\\x09\n", "line \\xB0\\xB1\n",
                             "title Title \\\\x41 not an escape\n", "key QWERTYUIOPASDFGHJKLZXCVBNM\n",
                             "keyed yes\nhidden yes\nsolves 2\ntotal 155\nbest 75\nby XYZ\n",
                             "keyed 5\nhidden -2\nsolves bytes:00008000\ntotal bytes:01020300\nbest 1\nby \\x00\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n--- in ---\n" << text;
}

TEST(ExportImport, PuzzleBlocksOfTwoTextsMerge) {
    const Bytes odd = OddFile();
    const std::string text = ExportText(Image(odd), "F");
    // Cuts from the newline before the first block to the end of the text, leaving out the format
    // line and the header's fields, which may stand only once.
    const std::string blocks = text.substr(text.find("\npuzzle 1\n"));
    // The second pair of blocks repeats the numbers 1 and 2; import accepts them and appends them
    // as further records.
    const Bytes merged = ImportText(text + blocks, "t");
    // Must be an ASSERT: the comparison below walks two records of `merged` without checking where
    // it ends.
    ASSERT_EQ(merged.size(), odd.size() + 2 * game::kRecordLength);
    // The record count is the 16-bit integer at bytes 1 and 2 of the header. It follows the blocks
    // found, 1 + 4 = 5, not the 3 of the exported file.
    EXPECT_EQ(game::DecodeInt16(std::span<const std::uint8_t, 2>(merged.data() + 1, 2)), 5);
    // The appended copies are records 3 and 4, after the header and the first two puzzles, and
    // must match the originals byte for byte.
    EXPECT_TRUE(std::equal(odd.begin() + game::kRecordLength, odd.end(), merged.begin() + 3 * game::kRecordLength));
}

TEST(ExportImport, ATextThatIsNotOneIsRefusedAtItsLine) {
    const std::string head = std::string(kExportFormatLine) + "\n";
    // A complete block of eight lines, 2 to 9 of the text, which puts the line added after it at
    // 10. A block that lacks a field is reported at its opening "puzzle" line instead, since the
    // lack shows only once the block is over.
    const std::string puzzle = "puzzle 1\ntitle T\nline A\nline\nline\nline\nkey ABC\nkeyed no\n";
    struct Case {
        std::string text, message;
    } cases[] = {
        {"", "t:0: empty"},
        {"hello\n", "t:1: not a puzzle file's text"},
        {head + "marker 300\n", "t:2: the marker must be a whole number from 0 to 255"},
        {head + "player 50 1 AB\n", "t:2: the entry must be a whole number from 0 to 49"},
        {head + "player 1 1 AB\nplayer 1 2 CD\n", "t:3: player entry 1 is given twice"},
        {head + "player 1\n", "t:2: a player line is"},
        {head + "reserve 0011\n", "t:2: the reserve needs 130 bytes"},
        {head + "puzzle 1\ntitle T\nline A\n", "t:2: the puzzle has 1 line lines; it needs 4"},
        {head + "puzzle 1\nline A\n", "t:2: the puzzle has no title line"},
        {head + puzzle + "line five\n", "t:10: a fifth line in one puzzle"},
        {head + puzzle + "title again\n", "t:10: a second title line in one puzzle"},
        {head + puzzle + "marker 26\n", "t:10: 'marker' is not a field of a puzzle"},
        {head + puzzle + "solves many\n", "t:10: the solves must be a number or bytes:HHHHHHHH"},
        {head + puzzle + "best bytes:0102\n", "t:10: the best needs 4 bytes"},
        {head + puzzle + "by ABCD\n", "t:10: the initials is longer than 3 characters"},
        {head + puzzle + "by \\q\n", "t:10: a backslash that starts neither"},
        {head + puzzle + "by \xc3\xa9\n", "t:10: a byte outside printable ASCII in the initials"},
        {head + puzzle + "hidden maybe\n", "t:10: the hidden value must be a whole number"},
        {head + puzzle + "after 0G\n", "t:10: not a hex digit"},
        {head + puzzle + "length 5000\n", "t:10: the length is not shorter than the records"},
        {head + puzzle + "length 400\n", "t:10: the length cuts off bytes that are not zero"},
        {head + puzzle + "after 00\npuzzle 2\n", "t:11: a puzzle after the end of the file's records"},
        {head + "frob\n", "t:2: 'frob' is not a line of a puzzle file's text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ImportText(c.text, "t");
            ADD_FAILURE() << "accepted";
        } catch (const ToolError& e) {
            EXPECT_EQ(e.status, kStatusProblem);
            // Only the start of the message is compared, so a case may give just its first words,
            // but the line number is always checked.
            EXPECT_EQ(e.message.substr(0, c.message.size()), c.message) << e.message;
        }
    }
}

TEST(ExportImport, ExportRefusesWhatIsNoPuzzleFile) {
    Bytes junk(500, 'x');
    EXPECT_THROW(ExportText(Image(junk), "J"), ToolError);
    Bytes tail = OddFile();
    // One byte more than may follow the records. The rest of the file exports without trouble in
    // the tests above, so the length of the tail alone causes the refusal, even though its bytes
    // are zero.
    tail.resize(tail.size() + static_cast<std::size_t>(kMaxBytesAfterRecords) + 1, 0);
    EXPECT_THROW(ExportText(Image(tail), "T"), ToolError);
}

}  // namespace
