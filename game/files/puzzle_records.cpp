// READ, the recorded solve, SAVE and clearing the scores; the status block.
#include <algorithm>
#include <cmath>
#include <optional>

#include "game/cipher_key.h"
#include "game/files/file_access.h"
#include "game/files/keep_progress.h"
#include "game/files/kept_names.h"
#include "game/files/prompt.h"
#include "game/files/puzzle_file.h"
#include "game/format_time.h"
#include "game/legend.h"

namespace game {
namespace {

using namespace console;

constexpr int kTitleLength = 30;

// A status value cut at the right edge, so a long number never wraps onto the legend.
void PutStatus(Game& g, int row, int column, std::string text) {
    text.resize(std::min<std::size_t>(text.size(), static_cast<std::size_t>(g.W() - column + 1)));
    PutTextAt(g.con, row, column, text);
}

void LoadPuzzle(Game& g, const Record& r) {
    auto& f = g.file;
    auto& p = g.puzzle;
    for (std::size_t i = 0; i < kBoardLines; ++i)
        p.board.message[i] = GetText(r, kPuzzleLines[i]).substr(0, static_cast<std::size_t>(g.W()));
    f.SolveCount = WholeCount(GetReal(r, kSolveCountField));
    f.TotalTime = GetReal(r, kTotalTimeField);
    f.BestTime = GetReal(r, kBestTimeField);
    // A key that is not a permutation of the letters cannot encode the lines;
    // such a puzzle is given as it stands, as a cryptogram without key.
    const std::string key = GetText(r, kKeyField);
    p.KeyKnown = GetInt(r, kKeyKnownField) != 0 && IsPermutationOfAlphabet(key);
    if (p.KeyKnown) p.CipherKey = key;
    p.HiddenLetters = GetInt(r, kHiddenLettersField) != 0;
    p.AnswerShown = false;
    f.BestInitials = GetText(r, kBestInitialsField);
    f.PuzzleTitle = GetText(r, kTitleField);
    p.PuzzleFromFile = true;
}

Record BuildPuzzleRecord(const Game& g) {
    const auto& p = g.puzzle;
    const BoardLines& lines = p.KeyKnown ? p.board.answer : p.board.message;
    return NewPuzzleRecord(lines, p.CipherKey, p.KeyKnown, p.HiddenLetters, g.file.PuzzleTitle);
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

// The puzzle this player left in progress in this file, when the file still
// keeps the player's place at it: a place moved on since (by another game, or
// by the puzzle tool) wins, and the kept puzzle goes.
std::optional<KeptPuzzle> KeptForPlayer(Game& g, const Record& header) {
    const auto& f = g.file;
    const std::string identity = RecordFileIdentity(g.con);
    const std::string name = FileKeptName(g.ed.Width(), identity, f.PlayerInitials);
    std::string_view told;
    auto kept = LookForKeptPuzzle(g, name, told);
    if (!told.empty()) g.solve.BottomLineMessage = true;
    if (!kept) return std::nullopt;
    const bool placeHere = GetText(header, PlayerInitialsField(f.PlayerSlot)) == f.PlayerInitials &&
                           GetInt(header, PlayerLastRecord(f.PlayerSlot)) == kept->record;
    if (kept->fromFile && kept->fileIdentity == identity && kept->initials == f.PlayerInitials && placeHere &&
        kept->record <= f.RecordCount)
        return kept;
    KeepProgress(g.con, name, {});
    return std::nullopt;
}

// READ's part under the lock: the count on disk (another program may have added
// puzzles), the next puzzle for this player (or the one kept in progress), and
// the player's place moved on to it as closing the file would store it, so that
// a game that ends any other way leaves the file as EXIT does. 0 or an error
// code; after a failed transfer `CurrentRecord` keeps its new value.
int TakeNextPuzzle(Game& g, Record& r, std::optional<KeptPuzzle>& kept) {
    auto& f = g.file;
    Record header{};
    const int headerCode = ReadPuzzleHeader(g, header);
    if (headerCode == 0) {
        f.RecordCount = GetInt(header, kRecordCountField);
        if (!ReadOffered(f)) return 0;
        kept = KeptForPlayer(g, header);
    }
    if (kept) f.CurrentRecord = kept->record;
    else if (++f.CurrentRecord > f.RecordCount) f.CurrentRecord = 2;
    if (headerCode) return headerCode;
    if (int e = ReadRecordInto(g, f.CurrentRecord, r)) return e;
    std::string_view failed;
    return StorePlayerPlace(g, header, failed);
}

// The kept puzzle goes back on the board only over the puzzle it was made from:
// a record changed since is given afresh.
bool SamePuzzle(const Puzzle& p, const KeptPuzzle& k) {
    return k.board.message == p.board.message && k.keyKnown == p.KeyKnown && (!p.KeyKnown || k.cipherKey == p.CipherKey);
}

}  // namespace

void ShowPuzzleLines(Game& g) {
    const auto& f = g.file;
    const auto& st = g.ed.status;
    SetColors(g.con, kFrameColor);
    PutTextAt(g.con, 20, st.labelColumn, st.puzzleLabel);
    PutTextAt(g.con, 21, st.labelColumn, st.recordLabel);
    PutTextAt(g.con, 22, st.labelColumn, st.averageLabel);
    SetColors(g.con, kKeyNameColor);
    std::string title = f.PuzzleTitle;
    title.resize(kTitleLength, ' ');
    PutTextAt(g.con, 1, 1, title);
    if (f.CurrentRecord - 1 > 0) PutStatus(g, 20, st.puzzleNumberColumn, NumberText(f.CurrentRecord - 1));
    if (f.RecordCount - 1 != 0) PutStatus(g, 20, st.puzzleCountColumn, NumberText(f.RecordCount - 1));
    if (f.SolveCount != 0) {
        PutStatus(g, 21, st.bestTimeColumn, FormatTime(WholeSeconds(f.BestTime)));
        PutStatus(g, 22, st.averageColumn, FormatTime(WholeSeconds(f.TotalTime / f.SolveCount)));
        PutStatus(g, 21, st.bestInitialsColumn, f.BestInitials);
    }
    SetColors(g.con, kFrameColor);
}

Next ReadNextPuzzle(Game& g) {
    auto& f = g.file;
    auto& p = g.puzzle;
    p.HintCount = 0;
    ClearLines(p.board);
    Record r{};
    int code = 0;
    std::optional<KeptPuzzle> kept;
    {
        RecordLock lock(g);
        code = lock.code ? lock.code : TakeNextPuzzle(g, r, kept);
    }
    if (code) {
        if (code != kLockGivenUp) ShowFileError(g, code);
        return Next::Compose;
    }
    // The file on disk holds no puzzle any more: nothing to read.
    if (!ReadOffered(f)) return Next::Compose;
    LoadPuzzle(g, r);
    ShowPuzzleLines(g);
    if (p.KeyKnown) EncodeLines(p.board, p.CipherKey);
    if (kept && SamePuzzle(p, *kept)) TakeKeptPuzzle(g, *kept);
    return Next::SolveBegin;
}

void RecordSolve(Game& g) {
    auto& f = g.file;
    if (!g.puzzle.PuzzleFromFile || !f.FileOpen) return;
    // A puzzle with no letters is solved before the clock's first tick: 0 seconds.
    const double seconds = std::max(g.solve.ElapsedSeconds, 0);
    RecordLock lock(g);
    RequireTransfer(g, lock.code, "lock it");
    Record r{};
    RequireTransfer(g, ReadRecordInto(g, f.CurrentRecord, r), "read the solved puzzle");
    // The figures on disk, not those READ loaded: another game may have recorded
    // a solve or cleared the scores meanwhile. With one game they are the same.
    f.SolveCount = WholeCount(GetReal(r, kSolveCountField)) + 1;
    f.TotalTime = GetReal(r, kTotalTimeField) + seconds;
    f.BestTime = GetReal(r, kBestTimeField);
    f.BestInitials = GetText(r, kBestInitialsField);
    if (seconds < f.BestTime || f.SolveCount == 1) {
        f.BestTime = seconds;
        f.BestInitials = f.PlayerInitials;
    }
    SetText(r, kBestInitialsField, f.BestInitials);
    SetReal(r, kSolveCountField, f.SolveCount);
    SetReal(r, kBestTimeField, f.BestTime);
    SetReal(r, kTotalTimeField, f.TotalTime);
    RequireTransfer(g, WriteRecordFrom(g, f.CurrentRecord, r), "record the solve");
    RequireTransfer(g, SyncRecordFile(g.con), "record the solve on disk");
}

Next SavePuzzle(Game& g) {
    auto& f = g.file;
    f.PuzzleTitle = PromptLine(g, "Title?", kTitleLength);
    const Record puzzle = BuildPuzzleRecord(g);
    for (;;) {
        int countOnDisk = f.RecordCount;
        const int code = AppendPuzzle(g, puzzle, countOnDisk);
        // The count in memory follows the header on disk, saved or given up.
        f.RecordCount = countOnDisk;
        if (code == 0) break;
        if (GivesUp(g, code)) return Next::Compose;
    }
    // Once the header counts the puzzle, a retry only flushes: it must not append again.
    UntilDone(g, [&] { return SyncRecordFile(g.con); });
    return Next::Compose;
}

Next ClearScores(Game& g) {
    auto& f = g.file;
    if (!f.FileOpen) return Next::ComposeKey;
    // Every puzzle on disk now, including those another game has saved meanwhile.
    int last = 0;
    if (!UntilDone(g, [&] { return CountOnDisk(g, last); })) return Next::ComposeKey;
    f.RecordCount = last;
    for (int n = 2; n <= last; ++n)
        if (!UntilDone(g, [&] { return ClearRecord(g, n); })) return Next::ComposeKey;
    if (!UntilDone(g, [&] { return ClearRecord(g, 1); })) return Next::ComposeKey;
    if (!UntilDone(g, [&] { return SyncRecordFile(g.con); })) return Next::ComposeKey;
    SetColors(g.con, kKeyNameColor);
    PutTextAt(g.con, kBottomRow, 1, "Scores Cleared in File");
    g.compose.BottomLineMessage = true;
    SetColors(g.con, kMessageColor);
    return Next::ComposeKey;
}

}  // namespace game
