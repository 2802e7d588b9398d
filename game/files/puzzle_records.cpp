// READ, the recorded solve, SAVE and clearing the scores; the status block.
#include <cstdio>
#include <algorithm>
#include <cmath>

#include "game/compose/cipher_key.h"
#include "game/compose/encoder.h"
#include "game/files/file_access.h"
#include "game/files/prompt.h"
#include "game/files/puzzle_file.h"
#include "game/format_time.h"
#include "game/frame.h"

namespace game {
namespace {

using namespace console;

constexpr int kTitleLength = 30;

// Numbers are written with a blank for the sign and a blank after.
std::string NumberText(long long n) {
    char text[32];
    std::snprintf(text, sizeof text, n < 0 ? "%lld " : " %lld ", n);
    return text;
}

// A status value cut at the right edge, so a long number never wraps onto the legend.
void PutStatus(Game& g, int row, int column, std::string text) {
    text.resize(std::min<std::size_t>(text.size(), static_cast<std::size_t>(W - column + 1)));
    PutTextAt(g.con, row, column, text);
}

void LoadPuzzle(Game& g, const Record& r) {
    auto& s = g.s;
    for (int i = 0; i < 4; ++i)
        g.msg[kMessageRows[i]] = GetText(r, kPuzzleLines[i]).substr(0, static_cast<std::size_t>(W));
    s.SolveCount = WholeCount(GetReal(r, kSolveCountField));
    s.TotalTime = GetReal(r, kTotalTimeField);
    s.BestTime = GetReal(r, kBestTimeField);
    // A key that is not a permutation of the letters cannot encode the lines;
    // such a puzzle is given as it stands, as a cryptogram without key.
    const std::string key = GetText(r, kKeyField);
    s.KeyKnown = GetInt(r, kKeyKnownField) != 0 && IsPermutationOfAlphabet(key);
    if (s.KeyKnown) s.CipherKey = key;
    s.HiddenLetters = GetInt(r, kHiddenLettersField) != 0;
    s.AnswerShown = false;
    s.BestInitials = GetText(r, kBestInitialsField);
    s.PuzzleTitle = GetText(r, kTitleField);
    s.PuzzleFromFile = true;
}

Record BuildPuzzleRecord(const Game& g) {
    const auto& s = g.s;
    std::array<std::string, 4> lines;
    for (int i = 0; i < 4; ++i) {
        const int row = kMessageRows[i];
        lines[static_cast<std::size_t>(i)] = s.KeyKnown ? g.msg[row - 1] : g.msg[row];
    }
    return NewPuzzleRecord(lines, s.CipherKey, s.KeyKnown, s.HiddenLetters, s.PuzzleTitle);
}

// Reads record 1 and checks that it is a puzzle file's header.
int ReadPuzzleHeader(Game& g, Record& header) {
    if (int e = ReadRecordInto(g, 1, header)) return e;
    return IsPuzzleHeader(header) ? 0 : kNotQuillFile;
}

// Appends the record under the lock, numbered from the header on disk, so that
// two games saving at once each get their own record. 0 or an error code;
// `countOnDisk` is the header's count as this attempt leaves it.
int AppendPuzzle(Game& g, const Record& puzzle, int& countOnDisk) {
    RecordLock lock(g);
    if (lock.code) return lock.code;
    Record header{};
    if (int e = ReadPuzzleHeader(g, header)) return e;
    countOnDisk = GetInt(header, kRecordCountField);
    int n = 0;
    if (int e = CountNewPuzzle(header, n)) return e;
    if (int e = WriteRecordFrom(g, n, puzzle)) return e;
    if (int e = WriteRecordFrom(g, 1, header)) return e;
    countOnDisk = n;
    return 0;
}

// One step of clearing the scores: record n (2 on) or the player table (1).
int ClearRecord(Game& g, int n) {
    RecordLock lock(g);
    if (lock.code) return lock.code;
    Record r{};
    if (int e = ReadRecordInto(g, n, r)) return e;
    if (n == 1) {
        auto table = Slice(r, kPlayerTable);
        std::fill(table.begin(), table.end(), 0);
    } else {
        SetRealBytes(r, kSolveCountField, kClearedReal);
        SetRealBytes(r, kTotalTimeField, kClearedReal);
        SetRealBytes(r, kBestTimeField, kClearedReal);
        SetText(r, kBestInitialsField, "");
    }
    return WriteRecordFrom(g, n, r);
}

// Repeats a transfer until it succeeds (true) or the player gives up with Esc.
template <class Transfer>
bool UntilDone(Game& g, Transfer transfer) {
    for (int code; (code = transfer()) != 0;)
        if (GivesUp(g, code)) return false;
    return true;
}

int CountOnDisk(Game& g, int& count) {
    RecordLock lock(g);
    if (lock.code) return lock.code;
    Record header{};
    if (int e = ReadPuzzleHeader(g, header)) return e;
    count = GetInt(header, kRecordCountField);
    return 0;
}

// READ's part under the lock: the count on disk (another program may have added
// puzzles), the next puzzle for this player, and the player's place moved on to
// it as closing the file would store it, so that a game that ends any other way
// leaves the file as EXIT does. 0 or an error code; after a failed transfer
// `CurrentRecord` keeps its new value.
int TakeNextPuzzle(Game& g, Record& r) {
    auto& s = g.s;
    Record header{};
    const int headerCode = ReadPuzzleHeader(g, header);
    if (headerCode == 0) {
        s.RecordCount = GetInt(header, kRecordCountField);
        if (s.RecordCount <= 1) return 0;
    }
    if (++s.CurrentRecord > s.RecordCount) s.CurrentRecord = 2;
    if (headerCode) return headerCode;
    if (int e = ReadRecordInto(g, s.CurrentRecord, r)) return e;
    std::string_view failed;
    return StorePlayerPlace(g, header, failed);
}

}  // namespace

void ShowPuzzleLines(Game& g) {
    const auto& s = g.s;
    const auto& st = kStatus;
    SetColors(g.con, kFrameColor);
    PutTextAt(g.con, 20, st.labelColumn, st.puzzleLabel);
    PutTextAt(g.con, 21, st.labelColumn, st.recordLabel);
    PutTextAt(g.con, 22, st.labelColumn, st.averageLabel);
    SetColors(g.con, kKeyNameColor);
    std::string title = s.PuzzleTitle;
    title.resize(kTitleLength, ' ');
    PutTextAt(g.con, 1, 1, title);
    if (s.CurrentRecord - 1 > 0) PutStatus(g, 20, st.puzzleNumberColumn, NumberText(s.CurrentRecord - 1));
    if (s.RecordCount - 1 != 0) PutStatus(g, 20, st.puzzleCountColumn, NumberText(s.RecordCount - 1));
    if (s.SolveCount != 0) {
        PutStatus(g, 21, st.bestTimeColumn, FormatTime(WholeSeconds(s.BestTime)));
        PutStatus(g, 22, st.averageColumn, FormatTime(WholeSeconds(s.TotalTime / s.SolveCount)));
        PutStatus(g, 21, st.bestInitialsColumn, s.BestInitials);
    }
    SetColors(g.con, kFrameColor);
}

Next ReadNextPuzzle(Game& g) {
    auto& s = g.s;
    // Reached from the finished state with no file open: back to a fresh compose screen.
    if (!s.FileOpen) return Next::Compose;
    if (s.RecordCount <= 1) return Next::ComposeKey;
    s.HintPending = false;
    s.HintCount = 0;
    g.msg = MessageBuffer{};
    Record r{};
    int code = 0;
    {
        RecordLock lock(g);
        code = lock.code ? lock.code : TakeNextPuzzle(g, r);
    }
    if (code) {
        if (code != kLockGivenUp) ShowFileError(g, code);
        return Next::Compose;
    }
    // The file on disk holds no puzzle any more: nothing to read.
    if (s.RecordCount <= 1) return Next::Compose;
    LoadPuzzle(g, r);
    ShowPuzzleLines(g);
    return s.KeyKnown ? EncodeMessage(g) : Next::SolveBegin;
}

void RecordSolve(Game& g) {
    auto& s = g.s;
    if (!s.PuzzleFromFile || !s.FileOpen) return;
    // A puzzle with no letters is solved before the clock's first tick: 0 seconds.
    const double seconds = std::max(s.ElapsedSeconds, 0);
    RecordLock lock(g);
    RequireTransfer(g, lock.code, "lock it");
    Record r{};
    RequireTransfer(g, ReadRecordInto(g, s.CurrentRecord, r), "read the solved puzzle");
    // The figures on disk, not those READ loaded: another game may have recorded
    // a solve or cleared the scores meanwhile. With one game they are the same.
    s.SolveCount = WholeCount(GetReal(r, kSolveCountField)) + 1;
    s.TotalTime = GetReal(r, kTotalTimeField) + seconds;
    s.BestTime = GetReal(r, kBestTimeField);
    s.BestInitials = GetText(r, kBestInitialsField);
    if (seconds < s.BestTime || s.SolveCount == 1) {
        s.BestTime = seconds;
        s.BestInitials = s.PlayerInitials;
    }
    SetText(r, kBestInitialsField, s.BestInitials);
    SetReal(r, kSolveCountField, s.SolveCount);
    SetReal(r, kBestTimeField, s.BestTime);
    SetReal(r, kTotalTimeField, s.TotalTime);
    RequireTransfer(g, WriteRecordFrom(g, s.CurrentRecord, r), "record the solve");
    RequireTransfer(g, SyncRecordFile(g.con), "record the solve on disk");
}

Next SavePuzzle(Game& g) {
    auto& s = g.s;
    if (!s.FileOpen) return Next::SolveTop;
    s.PuzzleTitle = PromptLine(g, "Title?", kTitleLength);
    const Record puzzle = BuildPuzzleRecord(g);
    for (;;) {
        int countOnDisk = s.RecordCount;
        const int code = AppendPuzzle(g, puzzle, countOnDisk);
        // The count in memory follows the header on disk, saved or given up.
        s.RecordCount = countOnDisk;
        if (code == 0) break;
        if (GivesUp(g, code)) return Next::Compose;
    }
    // Once the header counts the puzzle, a retry only flushes: it must not append again.
    UntilDone(g, [&] { return SyncRecordFile(g.con); });
    return Next::Compose;
}

Next ClearScores(Game& g) {
    auto& s = g.s;
    if (!s.FileOpen) return Next::ComposeKey;
    // Every puzzle on disk now, including those another game has saved meanwhile.
    int last = 0;
    if (!UntilDone(g, [&] { return CountOnDisk(g, last); })) return Next::ComposeKey;
    s.RecordCount = last;
    for (int n = 2; n <= last; ++n)
        if (!UntilDone(g, [&] { return ClearRecord(g, n); })) return Next::ComposeKey;
    if (!UntilDone(g, [&] { return ClearRecord(g, 1); })) return Next::ComposeKey;
    if (!UntilDone(g, [&] { return SyncRecordFile(g.con); })) return Next::ComposeKey;
    SetColors(g.con, kKeyNameColor);
    PutTextAt(g.con, kBottomRow, 1, "Scores Cleared in File");
    s.BottomLineMessage = true;
    SetColors(g.con, kMessageColor);
    return Next::ComposeKey;
}

}  // namespace game
