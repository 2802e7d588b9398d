// READ, the recorded solves, SAVE, clearing the scores and closing.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <set>

#include "console/console.h"
#include "files_fixture.h"
#include "game/compose/encoder.h"
#include "game/files/file_access.h"
#include "game/files/puzzle_file.h"
#include "game/frame.h"
#include "game/legend.h"
#include "platform/key_names.h"
#include "platform/program.h"
#include "watched_host.h"

using namespace filestest;
using game::Next;
using gametest::Attr;
using gametest::Bench;
using gametest::Line;
using gametest::Text;

namespace {

// Just the first of the four lines has text. The fields left out keep their defaults, and such a
// puzzle reads back with no known key.
Puzzle Typed(const std::string& first, const std::string& title) { return Puzzle{{first, "", "", ""}, title}; }

TEST(ReadCommand, GivesPuzzlesInOrderAndWrapsAroundWithTheirNumbers) {
    TempDir dir;
    WriteBytes("PUZ", PuzzleFile({Typed("FIRST", "ONE"), Typed("SECOND", "TWO"), Typed("THIRD", "THREE")}));
    Session t("puz", "abc");
    const char* lines[] = {"FIRST", "SECOND", "THIRD", "FIRST", "SECOND"};
    const char* titles[] = {"ONE", "TWO", "THREE", "ONE", "TWO"};
    // Five reads of three puzzles give records 2, 3, 4, 2 and 3. Record 1 is the header, so the
    // number shown on the screen is the record number less one.
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(game::ReadNextPuzzle(t.g()), Next::SolveBegin);
        EXPECT_EQ(t.f().CurrentRecord, 2 + i % 3);
        EXPECT_EQ(t.g().puzzle.board.message[0], Line(lines[i]));
        EXPECT_TRUE(t.p().PuzzleFromFile);
        EXPECT_FALSE(t.p().KeyKnown);
        std::string title = titles[i];
        title.resize(30, ' ');
        EXPECT_EQ(Text(t.b.host, 1, 1, 30), title);
        EXPECT_EQ(Attr(t.b.host, 1, 1), 3);
        const std::string number = std::to_string(1 + i % 3);
        EXPECT_EQ(t.Status(20), gametest::Is80() ? "PUZZLE  ->   " + number + "   of  3 " : "PUZZLE  " + number + "  of  3   ");
        EXPECT_EQ(Attr(t.b.host, 20, StatusColumn()), 6);
        EXPECT_EQ(Attr(t.b.host, 20, gametest::Is80() ? 61 : 30), 3);
        // Never solved: the labels alone.
        EXPECT_EQ(t.Status(21), gametest::Is80() ? "RECORD  ->       by    " : "RECORD        -    ");
        EXPECT_EQ(t.Status(22), gametest::Is80() ? "AVERAGE ->             " : "AVERAGE            ");
    }
}

TEST(ReadCommand, ReturningPlayersContinueAfterTheirLastPuzzle) {
    TempDir dir;
    // The header table remembers the last record each player read. ABC stopped at 3 and goes on
    // with 4, while the 9 stored for FAR lies beyond the last record, 4, so that player starts
    // again at 2.
    WriteBytes("PUZ", PuzzleFile({Typed("A", ""), Typed("B", ""), Typed("C", "")}, {{"ABC", 3}, {"FAR", 9}}));
    Session back("puz", "abc");
    game::ReadNextPuzzle(back.g());
    EXPECT_EQ(back.f().CurrentRecord, 4);
    EXPECT_EQ(back.g().puzzle.board.message[0], Line("C"));
    Session far("puz", "far");
    game::ReadNextPuzzle(far.g());
    EXPECT_EQ(far.f().CurrentRecord, 2);
}

TEST(ReadCommand, KeyedPuzzleIsEncodedAgainWithItsKey) {
    TempDir dir;
    Puzzle keyed{{"HELLO, WORLD", "", "", "ZEBRA 42"}, "KEYED", true};
    Puzzle one = keyed;
    one.keyed = false;
    game::Record r = PuzzleRecord(one);
    // SAVE itself writes -1 here, so a reader that compared the field with -1 would miss this key.
    game::SetInt(r, game::kKeyKnownField, 1);  // any non-zero value means a key
    Puzzle badKey = keyed;
    badKey.key = "AAAAAAAAAAAAAAAAAAAAAAAAAA";
    Bytes file = PuzzleFile({keyed, badKey, keyed});
    // Record n starts at (n - 1) times the record length, so this replaces record 4, the third
    // puzzle.
    std::copy(r.begin(), r.end(), file.begin() + 3 * game::kRecordLength);
    WriteBytes("PUZ", file);
    Session t("puz", "abc");
    ASSERT_EQ(game::ReadNextPuzzle(t.g()), Next::SolveBegin);
    EXPECT_TRUE(t.p().KeyKnown);
    // The key lists the substitutes for A to Z in order. Here each letter becomes the next one, so
    // HELLO turns into IFMMP and the Z of ZEBRA wraps to A, while digits and punctuation stay.
    EXPECT_EQ(t.p().CipherKey, "BCDEFGHIJKLMNOPQRSTUVWXYZA");
    EXPECT_EQ(t.g().puzzle.board.answer[0], Line("HELLO, WORLD"));
    EXPECT_EQ(t.g().puzzle.board.message[0], Line("IFMMP, XPSME"));
    EXPECT_EQ(t.g().puzzle.board.message[3], Line("AFCSB 42"));
    // A key that is no permutation of the letters cannot encode: the lines come as they are.
    game::ReadNextPuzzle(t.g());
    EXPECT_FALSE(t.p().KeyKnown);
    EXPECT_EQ(t.g().puzzle.board.message[0], Line("HELLO, WORLD"));
    game::ReadNextPuzzle(t.g());
    EXPECT_TRUE(t.p().KeyKnown);
}

TEST(ReadCommand, StoredLinesAreEightyWideAndThe40ColumnEditionTakesTheirFirstHalf) {
    TempDir dir;
    std::string wide;
    // Repeating digits make a line that starts at the wrong column or has the wrong length differ
    // from the expected text.
    for (int i = 0; i < 80; ++i) wide += static_cast<char>('0' + i % 10);
    WriteBytes("PUZ", PuzzleFile({Typed(wide, "")}));
    Session t("puz", "abc");
    game::ReadNextPuzzle(t.g());
    EXPECT_EQ(t.g().puzzle.board.message[0], wide.substr(0, gametest::Cols()));
}

TEST(ReadCommand, FailedReadShowsItsMessageAndGoesToComposeMode) {
    TempDir dir;
    WriteBytes("PUZ", PuzzleFile({Typed("A", ""), Typed("B", "")}));
    Session t("puz", "abc", "key Enter\n");
    // The fault is queued after the session has opened its file, so it meets the first read that
    // READ makes.
    t.g().con.injectedErrors[static_cast<std::size_t>(console::RecordOp::Read)].push_back(72);
    EXPECT_EQ(game::ReadNextPuzzle(t.g()), Next::Compose);
    // The failed record still counts as the current one. The next READ therefore goes on to record
    // 3 with B and does not try A again.
    EXPECT_EQ(t.f().CurrentRecord, 2);
    EXPECT_EQ(t.b.host.Tones(), "800 4\n");
    EXPECT_EQ(game::ReadNextPuzzle(t.g()), Next::SolveBegin);
    EXPECT_EQ(t.g().puzzle.board.message[0], Line("B"));
}

TEST(ReadCommand, LargeNumbersStayInsideTheStatusBlock) {
    TempDir dir;
    game::Record h = game::NewHeader();
    // The count is the largest value of a signed 16-bit field, and the player's last record is one
    // less, so READ moves to the very last record number. The file itself holds nothing but the
    // header.
    game::SetInt(h, game::kRecordCountField, 32767);
    game::SetText(h, game::PlayerInitialsField(0), "ABC");
    game::SetInt(h, game::PlayerLastRecord(0), 32766);
    WriteBytes("PUZ", Bytes(h.begin(), h.end()));
    Session t("puz", "abc");
    // The part of row 21 up to the divider is kept from before the read, to show that five-digit
    // figures do not spill over into it.
    const std::string legend = Text(t.b.host, 21, 1, gametest::Ed().frame.dividerColumn);
    ASSERT_EQ(game::ReadNextPuzzle(t.g()), Next::SolveBegin);  // beyond the end: zero bytes
    EXPECT_EQ(t.f().CurrentRecord, 32767);
    EXPECT_EQ(Text(t.b.host, 21, 1, gametest::Ed().frame.dividerColumn), legend);
    EXPECT_EQ(Text(t.b.host, 20, gametest::Is80() ? 61 : 30, 5), "32766");
    // A read past the end of the file is no error. It gives a record of zero bytes, and these
    // reach the board as NUL characters, not blanks.
    EXPECT_EQ(t.g().puzzle.board.message[0], std::string(gametest::Cols(), '\0'));
}

// A finished puzzle's F8 acts exactly when its READ label shows. A FILE that ends
// with no file open leaves the count of the file it closed: that count must not
// make F8 act on a screen that offers no READ.
TEST(ReadCommand, FinishedPuzzleReadsOnlyWhileAFileWithPuzzlesIsOpen) {
    // The middle two runs open PUZ and then press F4 again: one gives up at a bad name, the other
    // declines to create a missing file. Both end with no file open after one with puzzles was
    // closed.
    const struct {
        const char* how;
        bool opened;
        const char* thenFile;
        bool reads;
    } runs[] = {
        {"no file ever opened", false, "", false},
        {"an error given up", true, "key F4\ntype bad*\nkey Enter\nkey Esc\n", false},
        {"a new file refused", true, "key F4\ntype none\nkey Enter\ntype n\nkey Enter\n", false},
        {"the file still open", true, "", true},
    };
    const std::string label = gametest::Is80() ? "<- READ" : "READ";
    for (const auto& run : runs) {
        TempDir dir;
        WriteBytes("PUZ", PuzzleFile({Typed("FIRST", ""), Typed("SECOND", "")}));
        // ENCODE, then ANSWER: the finished state; its screen, F8, the screen again.
        platform::HeadlessHost host(gametest::kPastTitle + (run.opened ? OpenKeys("puz", "abc") : "") + run.thenFile +
                                    "type ABC\nkey F3\nkey F3\ndump\nkey F8\ndump\n");
        game::Game g(host, gametest::Ed());
        game::StartUp(g);
        const Next last = gametest::Drive(g, Next::Title);
        const std::string& dumps = host.Dumps();
        // The search starts at 1 to pass the heading of the first dump, which stands at the very
        // beginning, and so finds the start of the second.
        const std::size_t second = dumps.find("screen ", 1);
        ASSERT_NE(second, std::string::npos) << run.how;
        const std::string finished = dumps.substr(0, second), afterF8 = dumps.substr(second);
        EXPECT_EQ(finished.find(label) != std::string::npos, run.reads) << run.how << ": the label";
        if (run.reads) {
            EXPECT_EQ(last, Next::SolveWait) << run.how;
            EXPECT_EQ(g.puzzle.board.message[0], Line("FIRST")) << run.how;
        } else {
            EXPECT_EQ(last, Next::Finished) << run.how << ": F8 does nothing";
            // Comparing inside EXPECT_TRUE keeps both whole screens out of the failure message.
            EXPECT_TRUE(afterF8 == finished) << run.how << ": the screen changed";
        }
    }
}

TEST(StatusLines, RecordAndAverageOfASolvedPuzzle) {
    TempDir dir;
    Puzzle p = Typed("A", "");
    p.solveCount = 2;
    // 155 seconds over two solves is 77.5, which the status line rounds up to 78 seconds, or 1:18.
    // The best time of 75 seconds reads 1:15.
    p.totalTime = 155;
    p.bestTime = 75;
    p.bestInitials = "ABC";
    Puzzle damaged = Typed("B", "");
    damaged.solveCount = 3;
    damaged.totalTime = -5000;
    damaged.bestTime = 1e30;
    WriteBytes("PUZ", PuzzleFile({p, damaged}));
    Session t("puz", "xyz");
    game::ReadNextPuzzle(t.g());
    EXPECT_EQ(t.Status(21), gametest::Is80() ? "RECORD  ->  1:15 by ABC" : "RECORD   1:15 - ABC");
    EXPECT_EQ(t.Status(22), gametest::Is80() ? "AVERAGE ->  1:18       " : "AVERAGE  1:18      ");
    EXPECT_EQ(Attr(t.b.host, 21, gametest::Is80() ? 60 : 31), 3);
    // The figures are drawn in colour 3, yet READ leaves the frame colour set for whatever is
    // drawn next.
    EXPECT_EQ(t.b.g.con.foreground, game::kFrameColor);
    // Figures from a damaged record are clamped, never overflowing.
    game::ReadNextPuzzle(t.g());
    EXPECT_EQ(t.Status(21).substr(gametest::Is80() ? 11 : 8, 5), "20:16");
    // The time is five columns wide. A negative total gives a negative average, which is shown as
    // zero.
    EXPECT_EQ(t.Status(22).substr(gametest::Is80() ? 11 : 8, 5), " 0:00");
}

// 75 s by ABC, 80 s by XYZ, 75 s by XYZ: three solves, 230 s, the record stays with ABC.
TEST(RecordSolve, StatisticsSequence) {
    TempDir dir;
    WriteBytes("PUZ", PuzzleFile({Puzzle{{"ABC"}, "", true}}));
    // The scripted answers are for the second OpenPuzzleFile below, where XYZ takes the place of
    // ABC in the same game.
    Session t("puz", "abc", "type puz\nkey Enter\ntype xyz\nkey Enter\n");
    // Setting the elapsed time by hand stands for playing the puzzle. READ has to come first,
    // because RecordSolve counts nothing but a puzzle that came from the file.
    auto solve = [&](int seconds) {
        ASSERT_EQ(game::ReadNextPuzzle(t.g()), Next::SolveBegin);
        t.solve().ElapsedSeconds = seconds;
        game::RecordSolve(t.g());
    };
    // The figures are taken from the file on disk, not from the game's memory, so each check also
    // shows that RecordSolve has written them.
    auto stats = [] { return RecordAt(ReadBytes("PUZ"), 2); };
    solve(75);
    game::Record r = stats();
    // A real is stored with its exponent in the last byte, where 0x81 stands for 1. 75 is 64 times
    // 1.171875, so its exponent is 0x81 + 6 = 0x87, and the fraction .171875 times 128 is 22, or
    // 0x16.
    EXPECT_EQ(game::GetText(r, game::kSolveCountField), std::string("\x00\x00\x00\x81", 4));
    EXPECT_EQ(game::GetText(r, game::kTotalTimeField), std::string("\x00\x00\x16\x87", 4));
    EXPECT_EQ(game::GetText(r, game::kBestTimeField), std::string("\x00\x00\x16\x87", 4));
    EXPECT_EQ(game::GetText(r, game::kBestInitialsField), "ABC");
    game::OpenPuzzleFile(t.g());  // XYZ takes over
    solve(80);
    game::ReadNextPuzzle(t.g());  // the only puzzle again, showing the figures so far
    // The slower 80 seconds leave the record alone but go into the average: 75 + 80 = 155 over two
    // solves.
    EXPECT_EQ(t.Status(21), gametest::Is80() ? "RECORD  ->  1:15 by ABC" : "RECORD   1:15 - ABC");
    EXPECT_EQ(t.Status(22), gametest::Is80() ? "AVERAGE ->  1:18       " : "AVERAGE  1:18      ");
    // This equals the best time. A tie does not take the record from its holder, so the initials
    // stay ABC although XYZ is playing.
    t.solve().ElapsedSeconds = 75;
    game::RecordSolve(t.g());
    r = stats();
    EXPECT_EQ(game::GetReal(r, game::kSolveCountField), 3);
    EXPECT_EQ(game::GetReal(r, game::kTotalTimeField), 230);
    EXPECT_EQ(game::GetReal(r, game::kBestTimeField), 75);
    EXPECT_EQ(game::GetText(r, game::kBestInitialsField), "ABC");
    // Everything but the statistics is as READ found it.
    game::Record expected = PuzzleRecord(Puzzle{{"ABC"}, "", true});
    // The four statistics fields are copied over from the stored record, so the comparison that
    // follows is about all the other bytes.
    for (auto f : {game::kSolveCountField, game::kTotalTimeField, game::kBestTimeField, game::kBestInitialsField})
        std::copy_n(game::Slice(r, f).begin(), f.width, game::Slice(expected, f).begin());
    EXPECT_EQ(r, expected);
}

TEST(RecordSolve, SolveBeforeTheFirstTickCountsZeroAndOnlyPuzzlesFromTheFileCount) {
    TempDir dir;
    WriteBytes("PUZ", PuzzleFile({Puzzle{{"1 2 3"}, "", true}}));
    Session t("puz", "abc");
    const Bytes before = ReadBytes("PUZ");
    t.solve().ElapsedSeconds = 10;
    // The puzzle on the board did not come from READ, so the ten seconds must not reach any record
    // and the file stays as it was.
    game::RecordSolve(t.g());  // not given by READ
    EXPECT_EQ(ReadBytes("PUZ"), before);
    game::ReadNextPuzzle(t.g());
    // A negative time means the clock has not ticked yet. It is stored as zero, while the solve
    // itself still counts.
    t.solve().ElapsedSeconds = -1;
    game::RecordSolve(t.g());
    const game::Record r = RecordAt(ReadBytes("PUZ"), 2);
    EXPECT_EQ(game::GetReal(r, game::kSolveCountField), 1);
    EXPECT_EQ(game::GetText(r, game::kBestTimeField), std::string(4, '\0'));
    EXPECT_EQ(game::GetText(r, game::kTotalTimeField), std::string(4, '\0'));
}

TEST(RecordSolve, FailedTransferEndsTheGame) {
    TempDir dir;
    WriteBytes("PUZ", PuzzleFile({Puzzle{{"A"}, "", true}}));
    Session t("puz", "abc");
    game::ReadNextPuzzle(t.g());
    t.g().con.injectedErrors[static_cast<std::size_t>(console::RecordOp::Write)].push_back(61);
    // Unlike READ and SAVE, a failure here offers no key to go on with: the error leaves
    // RecordSolve as an exception.
    EXPECT_THROW(game::RecordSolve(t.g()), platform::FatalError);
}

TEST(SaveCommand, TypedAndEncodedPuzzlesReadBackAsTheyWereSaved) {
    TempDir dir;
    WriteBytes("PUZ", PuzzleFile({}));
    Session t("puz", "abc", "type typed one\nkey Enter\ntype SECRET\nkey Enter\n");
    auto& g = t.g();
    // A typed cryptogram: no key, saved as it stands.
    g.puzzle.board.message[0] = Line("XLMW MW E GVCTXSKVEQ");
    g.puzzle.board.message[3] = Line("1984!");
    // The key is stored even though it is not known to belong to the message. The key-known field,
    // zero for this puzzle, is what keeps READ from using it.
    g.puzzle.CipherKey = "QWERTYUIOPASDFGHJKLZXCVBNM";
    EXPECT_EQ(game::SavePuzzle(g), Next::Compose);
    EXPECT_EQ(g.file.RecordCount, 2);
    // An encoded message with hidden letters: the plain text and the key are saved.
    game::EnterComposeMode(g);
    g.puzzle.board.message[1] = Line("ATTACK AT DAWN");
    g.puzzle.CipherKey = "BCDEFGHIJKLMNOPQRSTUVWXYZA";
    g.puzzle.HiddenLetters = true;
    // Encoding replaces the message lines with the cryptogram, so SAVE must take the plain text
    // from elsewhere on the board.
    game::EncodeMessage(g);
    // The cryptogram is kept because the file will hold just the plain text and the key. READ has
    // to rebuild exactly this line from them, hidden letters included.
    const std::string cryptogram = g.puzzle.board.message[1];
    EXPECT_EQ(game::SavePuzzle(g), Next::Compose);
    EXPECT_EQ(g.file.RecordCount, 3);

    const Bytes file = ReadBytes("PUZ");
    ASSERT_EQ(file.size(), 3u * game::kRecordLength);
    const game::Record header = RecordAt(file, 1);
    EXPECT_EQ(game::GetInt(header, game::kRecordCountField), 3);
    const game::Record typed = RecordAt(file, 2), encoded = RecordAt(file, 3);
    // Lines are stored 80 wide in both editions, padded with blanks: 20 characters of text and 60
    // blanks here.
    EXPECT_EQ(game::GetText(typed, game::kPuzzleLines[0]), std::string("XLMW MW E GVCTXSKVEQ").append(60, ' '));
    EXPECT_EQ(game::GetText(typed, game::kPuzzleLines[3]), std::string("1984!").append(75, ' '));
    EXPECT_EQ(game::GetText(typed, game::kKeyField), "QWERTYUIOPASDFGHJKLZXCVBNM");
    EXPECT_EQ(game::GetText(typed, game::kKeyKnownField), std::string(2, '\0'));
    EXPECT_EQ(game::GetText(typed, game::kHiddenLettersField), std::string(2, '\0'));
    EXPECT_EQ(game::GetText(typed, game::kTitleField), "typed one                     ");
    EXPECT_EQ(game::GetText(typed, {346, 12}), std::string(12, '\0'));
    EXPECT_EQ(game::GetText(encoded, game::kPuzzleLines[1]), std::string("ATTACK AT DAWN").append(66, ' '));
    // The two flags use different values for true: key-known is stored as -1, which is FF FF, and
    // hidden letters as 1 with the low byte first.
    EXPECT_EQ(game::GetText(encoded, game::kKeyKnownField), "\xFF\xFF");
    EXPECT_EQ(game::GetText(encoded, game::kHiddenLettersField), std::string("\x01\x00", 2));
    EXPECT_EQ(game::GetText(encoded, game::kKeyField), "BCDEFGHIJKLMNOPQRSTUVWXYZA");

    // The key and the flag in memory are spoiled first, so that the right values further down can
    // have come from nowhere but the file.
    g.puzzle.CipherKey = "ZYXWVUTSRQPONMLKJIHGFEDCBA";
    g.puzzle.HiddenLetters = false;
    // Saving does not move the reading position, so the first READ still gives record 2, the typed
    // cryptogram.
    EXPECT_EQ(game::ReadNextPuzzle(g), Next::SolveBegin);
    EXPECT_EQ(g.puzzle.board.message[0], Line("XLMW MW E GVCTXSKVEQ"));
    EXPECT_EQ(g.puzzle.board.message[3], Line("1984!"));
    // A key is in the record, but its flag is zero, so the lines come back without being encoded.
    EXPECT_FALSE(g.puzzle.KeyKnown);
    EXPECT_EQ(game::ReadNextPuzzle(g), Next::SolveBegin);
    EXPECT_EQ(g.puzzle.board.message[1], cryptogram);
    EXPECT_TRUE(g.puzzle.KeyKnown);
    EXPECT_TRUE(g.puzzle.HiddenLetters);
    EXPECT_EQ(g.file.PuzzleTitle, "SECRET                        ");
}

TEST(SaveCommand, GivenUpWithEscLeavesTheCountAsOnDiskAndNoHole) {
    TempDir dir;
    WriteBytes("PUZ", PuzzleFile({}));
    Session t("puz", "abc", "type lost\nkey Enter\nkey Esc\ntype kept\nkey Enter\n");
    auto& faults = t.g().con.injectedErrors[static_cast<std::size_t>(console::RecordOp::Write)];
    // Each transfer takes one number from the queue, and 0 lets it through.
    faults = {0, 61};  // the puzzle is written, the header is not
    t.g().puzzle.board.message[0] = Line("LOST");
    EXPECT_EQ(game::SavePuzzle(t.g()), Next::Compose);
    // SAVE writes the puzzle before the header, so a failure between them leaves a record that the
    // count does not include. The count in memory must stay at 1 like the one on disk.
    EXPECT_EQ(t.f().RecordCount, 1);
    EXPECT_EQ(game::GetInt(RecordAt(ReadBytes("PUZ"), 1), game::kRecordCountField), 1);
    t.g().puzzle.board.message[0] = Line("KEPT");
    EXPECT_EQ(game::SavePuzzle(t.g()), Next::Compose);
    EXPECT_EQ(t.f().RecordCount, 2);
    const Bytes file = ReadBytes("PUZ");
    // The second SAVE went to record 2 again and wrote over the abandoned puzzle. Had the count
    // moved on, the file would have three records.
    EXPECT_EQ(file.size(), 2u * game::kRecordLength);
    EXPECT_EQ(game::GetText(RecordAt(file, 2), game::kTitleField).substr(0, 4), "kept");
}

TEST(SaveCommand, RetryAfterAnErrorWritesTheSameRecord) {
    TempDir dir;
    WriteBytes("PUZ", PuzzleFile({}));
    // The first Enter ends the title and the second answers the error line. The retry does not ask
    // for the title again, or the script would run out.
    Session t("puz", "abc", "type again\nkey Enter\nkey Enter\n");
    t.g().con.injectedErrors[static_cast<std::size_t>(console::RecordOp::Sync)] = {57};
    EXPECT_EQ(game::SavePuzzle(t.g()), Next::Compose);
    EXPECT_EQ(t.b.host.Tones(), "800 4\n");
    // The record had been written before the failed sync. The retry uses the same number, so the
    // count goes up by one and not by two.
    EXPECT_EQ(t.f().RecordCount, 2);
    EXPECT_EQ(ReadBytes("PUZ").size(), 2u * game::kRecordLength);
}

TEST(SaveCommand, FullFileIsReportedAndNeverWrittenPast32767) {
    TempDir dir;
    game::Record h = game::NewHeader();
    // With the count at the top of its 16-bit field there is no number left for another record.
    game::SetInt(h, game::kRecordCountField, 32767);
    WriteBytes("PUZ", Bytes(h.begin(), h.end()));
    Session t("puz", "abc", "type one too many\nkey Enter\n");
    try {
        game::SavePuzzle(t.g());
    } catch (const platform::ScriptEnded&) {
    }
    // The error line waits for a key the script does not have, so it is still on row 25 after the
    // exception. The message with its tail is 34 characters, and blanks fill the row up to its
    // last column but one.
    EXPECT_EQ(Text(t.b.host, 25, 1, gametest::W() - 1), ("Disk Full" + kTail).append(gametest::Cols() - 1 - 34, ' '));
    // 395 bytes is one record, the header, so nothing was appended.
    EXPECT_EQ(ReadBytes("PUZ").size(), 395u);
    EXPECT_EQ(t.f().RecordCount, 32767);
}

TEST(SaveCommand, TwoGamesOnOneFileEachGetTheirOwnRecord) {
    TempDir dir;
    WriteBytes("PUZ", PuzzleFile({}));
    Session a("puz", "aaa", "type from a\nkey Enter\n");
    Session b("puz", "bbb", "type from b\nkey Enter\n");
    EXPECT_EQ(game::SavePuzzle(a.g()), Next::Compose);
    // This session opened the file when it held the header alone. SAVE has to go by the count now
    // on disk, which is 2, or it would write over the puzzle from the other game.
    EXPECT_EQ(game::SavePuzzle(b.g()), Next::Compose);
    // The first game does not hear of the other's save, so its own count stays where its last SAVE
    // left it.
    EXPECT_EQ(a.f().RecordCount, 2);
    EXPECT_EQ(b.f().RecordCount, 3);
    const Bytes file = ReadBytes("PUZ");
    EXPECT_EQ(game::GetText(RecordAt(file, 2), game::kTitleField).substr(0, 6), "from a");
    EXPECT_EQ(game::GetText(RecordAt(file, 3), game::kTitleField).substr(0, 6), "from b");
    game::ClosePuzzleFile(a.g());
    game::ClosePuzzleFile(b.g());
    const game::Record header = RecordAt(ReadBytes("PUZ"), 1);
    EXPECT_EQ(game::GetText(header, game::PlayerInitialsField(0)), "AAA");
    EXPECT_EQ(game::GetText(header, game::PlayerInitialsField(1)), "BBB");
}

// Two processes save 200 puzzles each into one file at the same time.
TEST(SaveCommand, TwoProcessesSavingAtOnceLoseNothing) {
    TempDir dir;
    WriteBytes("PUZ", PuzzleFile({}));
    constexpr int kSaves = 200;
    // Returns 0 when every save went through, which becomes the exit status of the process.
    auto child = [&](const std::string& who) {
        std::string titles;
        // The host takes its whole script when it is built, so the 200 titles are prepared before
        // the session starts. A title such as AAA17 goes with the line AAA 17.
        for (int i = 0; i < kSaves; ++i) titles += "type " + who + std::to_string(i) + "\nkey Enter\n";
        Session t("puz", who, titles);
        for (int i = 0; i < kSaves; ++i) {
            t.g().puzzle.board.message[0] = Line(who + " " + std::to_string(i));
            if (game::SavePuzzle(t.g()) != Next::Compose) return 1;
        }
        game::ClosePuzzleFile(t.g());
        return 0;
    };
    pid_t pids[2];
    const char* who[2] = {"AAA", "BBB"};
    for (int i = 0; i < 2; ++i) {
        pids[i] = ::fork();
        ASSERT_GE(pids[i], 0);
        if (pids[i] == 0) {
            // The status stays at 1 if the child throws. Ending with _exit keeps the forked copy
            // from going on with the test and from running destructors and exit handlers that
            // belong to the parent.
            int status = 1;
            try {
                status = child(who[i]);
            } catch (...) {
            }
            ::_exit(status);
        }
    }
    for (pid_t pid : pids) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const Bytes file = ReadBytes("PUZ");
    // Two times 200 puzzles and the header make 401 records. Two saves that took the same number
    // would leave the file shorter.
    ASSERT_EQ(file.size(), (2u * kSaves + 1) * game::kRecordLength);
    EXPECT_EQ(game::GetInt(RecordAt(file, 1), game::kRecordCountField), 2 * kSaves + 1);
    std::set<std::string> seen;
    for (int n = 2; n <= 2 * kSaves + 1; ++n) {
        const game::Record r = RecordAt(file, n);
        std::string title = game::GetText(r, game::kTitleField);
        // The titles contain no blank, so cutting at the first one removes the padding to 30
        // characters.
        title.erase(title.find(' '));
        const std::string line = game::GetText(r, game::kPuzzleLines[0]);
        // The title and the line must come from the same process, which shows that no record is a
        // mixture of two saves.
        EXPECT_EQ(line.substr(0, 4), title.substr(0, 3) + " ") << n;
        seen.insert(title);
    }
    // 400 different titles in 400 records mean that no puzzle was lost or stored twice.
    EXPECT_EQ(seen.size(), 2u * kSaves);
    const game::Record header = RecordAt(file, 1);
    const std::string players =
        game::GetText(header, game::PlayerInitialsField(0)) + game::GetText(header, game::PlayerInitialsField(1));
    // Either process may have been first to enter its player, so both orders are right.
    EXPECT_TRUE(players == "AAABBB" || players == "BBBAAA") << players;
}

// The lock on the file held by an open file description of this test: it
// conflicts with the game's lock as another program's would.
struct ForeignLock {
    explicit ForeignLock(const char* name) : fd(::open(name, O_RDWR)) {
        // The empty braces matter: a zero start and length cover the whole file however far it
        // grows, and this kind of lock requires the process id field to be zero.
        struct flock l {};
        l.l_type = F_WRLCK;
        l.l_whence = SEEK_SET;
        // Ordinary record locks belong to the process and would not conflict with the game's own,
        // since both run in this one. The call does not wait: it fails at once if the lock is
        // taken, and held stays false.
        held = fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &l) == 0;
    }
    ~ForeignLock() { Release(); }
    void Release() {
        // Closing the one descriptor of this open file description frees its lock. Setting fd to
        // -1 then makes a second call, such as the one from the destructor, do nothing.
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    // Negative if the file could not be opened and again after Release, which is how the watcher
    // below can tell that the lock is gone.
    int fd;
    // Tells whether the constructor got the lock. Release does not reset it, so it is of use just
    // after construction.
    bool held;
};

// A game with PUZ open on a watched host; `more` feeds the prompts after FILE.
struct WatchedSession {
    explicit WatchedSession(const std::string& more) : host("type puz\nkey Enter\ntype abc\nkey Enter\n" + more), g(host, gametest::Ed()) {
        game::StartUp(g);
        game::EnterComposeMode(g);
        // Opening takes the file name and the initials from the script, so the extra keys are left
        // for the command under test.
        game::OpenPuzzleFile(g);
    }
    // Declared before the game, which is built on it: members are constructed in this order and
    // destroyed in reverse.
    gametest::WatchedHost host;
    game::Game g;
};

// SAVE while another program holds the lock for 1.5 s: the game waits on the
// virtual clock, says so on row 25 from half a second on, saves once the lock
// is free, clears row 25 and keeps a key typed meanwhile.
TEST(FileLock, SaveWaitsForAnotherHolderAndSaysSoAfterHalfASecond) {
    TempDir dir;
    WriteBytes("PUZ", PuzzleFile({}));
    // T1 and Enter answer the title prompt. F7 is the key typed ahead, which the wait must leave
    // in place.
    WatchedSession t("type T1\nkey Enter F7\n");
    ForeignLock other("PUZ");
    ASSERT_TRUE(other.held);
    const std::int64_t start = t.host.inner.NowMs();
    std::string text(game::kLockWaitText);
    // The message is compared with its padding, so leftovers of the title prompt on the row would
    // show up as well.
    text.resize(gametest::Cols() - 1, ' ');
    int quiet = 0, told = 0;
    t.host.onLook = [&](gametest::WatchedHost& h) {
        // Once the lock is free the game may clear the row at any moment, so later looks are not
        // judged.
        if (!h.outside || other.fd < 0) return;
        const std::int64_t waited = h.inner.NowMs() - start;
        const bool shown = Text(h, 25, 1, gametest::W() - 1) == text;
        if (waited < console::kLockQuietMs) {
            quiet += !shown;
            EXPECT_FALSE(shown) << "told already at " << waited << " ms";
        } else {
            told += shown;
            EXPECT_TRUE(shown) << "not told at " << waited << " ms";
        }
        // The lock is let go from inside the game's own wait, on the same virtual clock. Without
        // this the save could never get the file.
        if (waited >= 1500) other.Release();
    };
    EXPECT_EQ(game::SavePuzzle(t.g), Next::Compose);
    // Both counts must be above zero, or the checks in the callback might never have run in that
    // phase.
    EXPECT_GT(quiet, 0);
    EXPECT_GT(told, 0);
    EXPECT_GE(t.host.inner.NowMs() - start, 1500);
    EXPECT_EQ(Text(t.host, 25, 1, gametest::W() - 1), std::string(gametest::Cols() - 1, ' '));
    const Bytes file = ReadBytes("PUZ");
    EXPECT_EQ(file.size(), 2u * game::kRecordLength);
    EXPECT_EQ(game::GetText(RecordAt(file, 2), game::kTitleField).substr(0, 3), "T1 ");
    EXPECT_EQ(console::PollKey(t.g.con), platform::ExtendedKey(platform::kScanF7)) << "the key typed meanwhile";
    EXPECT_EQ(t.host.inner.Tones(), "") << "no error line";
}

// Esc while the lock is held elsewhere gives up as Esc at a file error does, with
// no error line: each command ends as it would, the file untouched.
TEST(FileLock, EscGivesUpTheWaitOfEachCommand) {
    // ABC is already in the table with progress 1, so opening and closing the file leaves its
    // bytes alone. A difference found afterwards can then be put down to the command.
    const Bytes start = PuzzleFile({Typed("A", "ONE")}, {{"ABC", 1}});
    // SAVE asks for its title before it needs the lock, and FILE is run through its key and
    // prompts, so in these two the Esc comes after other input.
    const struct {
        const char* command;
        const char* keys;
        std::function<Next(game::Game&)> run;
        Next after;
    } cases[] = {
        {"SAVE", "type T1\nkey Enter Esc\n", game::SavePuzzle, Next::Compose},
        {"READ", "key Esc\n", game::ReadNextPuzzle, Next::Compose},
        {"clearing the scores", "key Esc\n", game::ClearScores, Next::ComposeKey},
        {"FILE", "key F4\ntype puz\nkey Enter\ntype xyz\nkey Enter Esc\n", game::ComposeKey, Next::ComposeKey},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteBytes("PUZ", start);
        WatchedSession t(c.keys);
        // FILE closes the open file first, which would wait too.
        if (std::string(c.command) == "FILE") game::ClosePuzzleFile(t.g);
        ForeignLock other("PUZ");
        ASSERT_TRUE(other.held);
        // The Esc is typed before the wait: a wait on another program does not
        // move the script on.
        console::WaitForInput(t.g.con, 0);
        EXPECT_EQ(c.run(t.g), c.after) << c.command;
        EXPECT_EQ(ReadBytes("PUZ"), start) << c.command;
        if (std::string(c.command) == "FILE") {
            // The old file was closed before the wait and the new one was never opened, so giving
            // up leaves the game without a file.
            EXPECT_FALSE(t.g.file.FileOpen) << "no file open after giving up";
        }
        EXPECT_EQ(t.host.inner.Tones(), "") << c.command << ": no error line";
        EXPECT_EQ(Text(t.host, 25, 1, gametest::W() - 1), std::string(gametest::Cols() - 1, ' ')) << c.command;
    }
}

TEST(ClearScores, EveryRecordLosesItsFiguresAndTheTableEmpties) {
    TempDir dir;
    Puzzle p = Typed("A", "ONE");
    p.solveCount = 2;
    p.totalTime = 155;
    p.bestTime = 75;
    p.bestInitials = "ABC";
    Bytes file = PuzzleFile({p, p}, {{"ABC", 2}, {"XYZ", 3}});
    file[0] = 0x55;                                            // the marker is kept as read
    std::fill(file.begin() + 265, file.begin() + 395, 0xEE);  // and so are the bytes after the signature
    file.resize(file.size() + 40, 0);                         // as are bytes after the last record
    WriteBytes("PUZ", file);
    Session t("puz", "xyz");
    // This gives the player some progress, so that the close further down has something it could
    // wrongly store.
    t.f().CurrentRecord = 2;
    EXPECT_EQ(game::ClearScores(t.g()), Next::ComposeKey);
    EXPECT_EQ(Text(t.b.host, 25, 1, 22), "Scores Cleared in File");
    EXPECT_EQ(Attr(t.b.host, 25, 1), 3);
    EXPECT_TRUE(t.compose().BottomLineMessage);
    EXPECT_EQ(t.b.g.con.foreground, 2);

    Bytes expected = file;
    // The two puzzles are records 2 and 3. The 40 bytes after them belong to no record and must
    // come through unchanged.
    for (int n = 2; n <= 3; ++n) {
        game::Record r = RecordAt(file, n);
        for (auto f : {game::kSolveCountField, game::kTotalTimeField, game::kBestTimeField})
            game::SetRealBytes(r, f, game::kClearedReal);
        game::SetText(r, game::kBestInitialsField, "   ");
        std::copy(r.begin(), r.end(), expected.begin() + (n - 1) * game::kRecordLength);
    }
    // The player table follows the three marker bytes: 50 entries of five bytes, three for the
    // initials and two for the last record read.
    std::fill(expected.begin() + 3, expected.begin() + 253, 0);
    EXPECT_EQ(ReadBytes("PUZ"), expected);

    // Closing does not hand the progress to whoever takes the freed entry.
    game::ClosePuzzleFile(t.g());
    EXPECT_EQ(ReadBytes("PUZ"), expected);
    Session next("puz", "abc");
    // With the table empty the next player gets the first entry and starts before the first
    // puzzle, not at the progress of the player who was there before.
    EXPECT_EQ(next.f().PlayerSlot, 0);
    EXPECT_EQ(next.f().CurrentRecord, 1);
    game::ReadNextPuzzle(next.g());
    EXPECT_EQ(next.Status(21), gametest::Is80() ? "RECORD  ->       by    " : "RECORD        -    ");
}

TEST(ClearScores, EscStopsAtTheFailedRecordAnyOtherKeyGoesOn) {
    TempDir dir;
    Puzzle p = Typed("A", "");
    p.solveCount = 1;
    p.totalTime = p.bestTime = 9;
    p.bestInitials = "ABC";
    const Bytes file = PuzzleFile({p, p}, {{"ABC", 2}});
    WriteBytes("PUZ", file);
    {
        Session t("puz", "abc", "key Esc\n");
        // Read after the session has opened the file, so that the comparisons below show the work
        // of ClearScores alone.
        const Bytes opened = ReadBytes("PUZ");
        // The write of record 2 goes through and that of record 3 fails.
        t.g().con.injectedErrors[static_cast<std::size_t>(console::RecordOp::Write)] = {0, 72};
        EXPECT_EQ(game::ClearScores(t.g()), Next::ComposeKey);
        const Bytes after = ReadBytes("PUZ");
        EXPECT_EQ(game::GetReal(RecordAt(after, 2), game::kSolveCountField), 0);
        EXPECT_EQ(RecordAt(after, 3), RecordAt(opened, 3));
        // The header is still as it was, because the player table is emptied after the puzzle
        // records. Stopping early therefore keeps the progress of all players.
        EXPECT_EQ(RecordAt(after, 1), RecordAt(opened, 1));
        EXPECT_FALSE(t.compose().BottomLineMessage);
        EXPECT_EQ(Text(t.b.host, 25, 1, gametest::W() - 1), std::string(gametest::Cols() - 1, ' '));
    }
    {
        Session t("puz", "abc", "key Enter\n");
        // The third read fails. Enter goes on without leaving anything out: record 3, which the
        // block above left with its figures, is cleared and the table is emptied.
        t.g().con.injectedErrors[static_cast<std::size_t>(console::RecordOp::Read)] = {0, 0, 57};
        EXPECT_EQ(game::ClearScores(t.g()), Next::ComposeKey);
        EXPECT_TRUE(t.compose().BottomLineMessage);
        const Bytes after = ReadBytes("PUZ");
        EXPECT_EQ(game::GetReal(RecordAt(after, 3), game::kSolveCountField), 0);
        EXPECT_EQ(game::GetText(RecordAt(after, 1), game::kPlayerTable), std::string(250, '\0'));
    }
}

TEST(CloseFile, StoresProgressInTheOwnEntryAndKeepsEveryOtherByte) {
    TempDir dir;
    Bytes file = PuzzleFile({Typed("A", ""), Typed("B", "")}, {{"XYZ", 2}, {"ABC", 1}});
    file[0] = 0x00;
    // The bytes after the signature get a value the game would not produce by itself, so a header
    // built afresh at closing would be noticed.
    std::fill(file.begin() + 265, file.begin() + 395, 0x77);
    WriteBytes("PUZ", file);
    Session t("puz", "abc");
    game::ReadNextPuzzle(t.g());
    game::ReadNextPuzzle(t.g());
    game::ClosePuzzleFile(t.g());
    EXPECT_FALSE(t.f().FileOpen);
    // Closing clears FileOpen but not the count, so code that asks whether there are puzzles to
    // read has to look at both.
    EXPECT_EQ(t.f().RecordCount, 3);
    Bytes expected = file;
    // Entry 1 belongs to ABC. Past three marker bytes, one entry of five and three initials comes
    // the low byte of the last record, now 3 after two reads. The high byte was zero already.
    expected[3 + 5 * 1 + 3] = 3;
    EXPECT_EQ(ReadBytes("PUZ"), expected);
    EXPECT_EQ(Text(t.b.host, 19, StatusColumn(), gametest::Is80() ? 25 : 19), std::string(gametest::Is80() ? 25 : 19, ' '));
}

TEST(CloseFile, FailedTransferEndsTheGameNamingIt) {
    TempDir dir;
    WriteBytes("PUZ", PuzzleFile({}));
    Session t("puz", "abc");
    t.g().con.injectedErrors[static_cast<std::size_t>(console::RecordOp::Write)] = {70};
    try {
        game::ClosePuzzleFile(t.g());
        // Reached when the close goes through in spite of the injected error, which must fail the
        // test.
        FAIL();
    } catch (const platform::FatalError& e) {
        // The fatal error has to carry the text for error 70, so that the player learns why the
        // game ended.
        EXPECT_NE(e.message.find("Write Prot."), std::string::npos) << e.message;
    }
}

// Through the frame and solve mode: a typed cryptogram saved with F6, read with F8.
TEST(SaveCommand, SaveAndReadThroughTheGameKeys) {
    TempDir dir;
    auto h = gametest::Play(
        "key F4\ntype quill\nkey Enter\ntype y\nkey Enter\ntype me\nkey Enter\n"
        "type XLMW MW\nkey F5 F6\ntype FIRST\nkey Enter\ndump\nkey F8\ndump\nkey F2 F2\n");
    const Bytes file = ReadBytes("QUILL");
    ASSERT_EQ(file.size(), 2u * game::kRecordLength);
    EXPECT_EQ(game::GetText(RecordAt(file, 2), game::kPuzzleLines[0]).substr(0, 8), "XLMW MW ");
    // The progress stored for ME is 2, the record that F8 gave, which shows that the file was
    // closed properly when the game ended.
    EXPECT_EQ(game::GetInt(RecordAt(file, 1), game::PlayerLastRecord(0)), 2);
    const std::string& dumps = h->Dumps();
    // The first dump is taken after SAVE and the second after READ. The title and the puzzle
    // number are looked for from the second one on.
    const std::size_t second = dumps.find("screen", 1);
    ASSERT_NE(second, std::string::npos);
    EXPECT_NE(dumps.find(gametest::Is80() ? "<- READ" : "READ", 0), std::string::npos);
    EXPECT_NE(dumps.find("FIRST", second), std::string::npos);
    EXPECT_NE(dumps.find(gametest::Is80() ? "PUZZLE  ->   1   of  1" : "PUZZLE  1  of  1", second), std::string::npos);
}

// SAVE ends the puzzle being solved: compose mode comes back empty, and the file
// keeps the puzzle as it was set, not the player's letters, hint or time.
TEST(SaveCommand, EndsThePuzzleInProgressAndKeepsItAsSet) {
    TempDir dir;
    auto h = gametest::Play(
        "key F4\ntype quill\nkey Enter\ntype y\nkey Enter\ntype me\nkey Enter\n"
        "type hello world\nkey F3\nwait 5\ntype q\nkey Right F1 F6\ntype KEPT\nkey Enter\n");
    EXPECT_NE(gametest::Row(*h, 3).find("ENTER MESSAGE OR CRYPTOGRAM"), std::string::npos) << gametest::Row(*h, 3);
    // The rows of the puzzle are blank again, so neither the cryptogram nor the letter the player
    // typed is left on the screen.
    for (int row = 5; row <= 15; ++row) EXPECT_EQ(gametest::Row(*h, row), std::string(gametest::Cols(), ' ')) << row;
    const Bytes file = ReadBytes("QUILL");
    ASSERT_EQ(file.size(), 2u * game::kRecordLength);
    const game::Record saved = RecordAt(file, 2);
    // The plain text comes back although the board showed the cryptogram with a guess and a hint
    // in it: 11 characters and 69 blanks.
    EXPECT_EQ(game::GetText(saved, game::kPuzzleLines[0]), std::string("HELLO WORLD").append(69, ' '));
    EXPECT_EQ(game::GetInt(saved, game::kKeyKnownField), -1);
    EXPECT_EQ(game::GetText(saved, game::kTitleField).substr(0, 5), "KEPT ");
    // Five seconds had passed on the puzzle, but an unfinished one is no solve, so the figures
    // start at zero.
    for (const auto field : {game::kSolveCountField, game::kTotalTimeField, game::kBestTimeField})
        EXPECT_EQ(game::GetText(saved, field), std::string(4, '\0'));
}

}  // namespace
