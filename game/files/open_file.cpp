// FILE: open or create a puzzle file for a player; closing it with the player's progress.
#include <cstdint>

#include "game/files/file_access.h"
#include "game/files/prompt.h"
#include "game/files/puzzle_file.h"
#include "game/legend.h"

namespace game {
namespace {

using namespace console;

constexpr int kFileIdLength = 14;
constexpr int kMaxOpens = 4;

std::string Padded(std::string text, std::size_t width) {
    text.resize(std::max(text.size(), width), ' ');
    return text;
}

// Asks for file ids until one opens, or the player gives up (false).
bool AskAndOpen(Game& g) {
    for (;;) {
        g.file.FileName = UpperCase(Padded(PromptLine(g, "Enter Disk File ID:", kFileIdLength), kFileIdLength));
        const int code = CheckFileName(g.file.FileName) ? OpenRecordFile(g.con, g.file.FileName, kRecordLength)
                                                     : int(console::kDosBadFileName);
        if (code == 0) return true;
        if (IsEscape(ShowFileError(g, code))) return false;
    }
}

std::int64_t LengthOfFile(Game& g) {
    std::int64_t length = 0;
    RequireTransfer(g, FileLength(g.con, length), "find its length");
    return length;
}

// An empty file: "Y" makes it a puzzle file, "N" deletes it if this game made
// it (false). Another game may have the same new file open: it may fill it
// meanwhile (what is on disk then wins) or refuse it and delete it (the name is
// then opened again, so that the header does not go into a file nobody can see).
bool StartNewFile(Game& g, Record& header) {
    std::string answer;
    do answer = UpperCase(PromptLine(g, "Start a new file? (Y/N)", 1));
    while (answer != "Y" && answer != "N");
    // Each new open needs another game to have deleted the file again: a few suffice.
    for (int opens = 1;; ++opens) {
        RecordLock lock(g);
        if (lock.code == kLockGivenUp) {
            CloseRecordFile(g.con);
            return false;
        }
        RequireTransfer(g, lock.code, "lock it");
        if (answer == "N") {
            // Under the lock, so that no other game is filling it as it goes.
            bool deleted = false;
            RequireTransfer(g, DeleteRecordFileIfUnused(g.con, deleted), "delete it");
            lock.Release();
            CloseRecordFile(g.con);
            return false;
        }
        if (opens < kMaxOpens && !RecordFileStillNamed(g.con)) {
            lock.Release();
            RequireTransfer(g, OpenRecordFile(g.con, g.file.FileName, kRecordLength), "open it again");
            continue;
        }
        if (LengthOfFile(g) == 0) {
            header = NewHeader();
            RequireTransfer(g, WriteRecordFrom(g, 1, header), "write its header");
            RequireTransfer(g, SyncRecordFile(g.con), "write its header to disk");
        } else {
            RequireTransfer(g, ReadRecordInto(g, 1, header), "read its header");
        }
        return true;
    }
}

// Finds or makes the player's entry in the header as it is on disk now; false
// when the player gave up waiting for the lock.
bool SignInPlayer(Game& g) {
    auto& f = g.file;
    RecordLock lock(g);
    if (lock.code == kLockGivenUp) return false;
    RequireTransfer(g, lock.code, "lock it");
    Record header{};
    RequireTransfer(g, ReadRecordInto(g, 1, header), "read its header");
    if (!IsPuzzleHeader(header)) RequireTransfer(g, kNotQuillFile, "use it");
    f.RecordCount = GetInt(header, kRecordCountField);
    const int k = FindPlayerEntry(header, f.PlayerInitials);
    const int last = GetInt(header, PlayerLastRecord(k));
    f.CurrentRecord = last >= 2 ? last : 1;
    SetText(header, PlayerInitialsField(k), f.PlayerInitials);
    SetInt(header, PlayerLastRecord(k), f.CurrentRecord);
    f.PlayerSlot = k;
    RequireTransfer(g, WriteRecordFrom(g, 1, header), "write its header");
    RequireTransfer(g, SyncRecordFile(g.con), "write its header to disk");
    return true;
}

// Closes the file without writing to it, and takes its FILE line off the screen.
void ForgetFile(Game& g) {
    CloseRecordFile(g.con);
    g.file.FileOpen = false;
    const Colors colors = CurrentColors(g.con);
    SetColors(g.con, kMessageColor);
    PutTextAt(g.con, 19, g.ed.status.labelColumn, std::string(static_cast<std::size_t>(g.ed.status.fileLineBlanks), ' '));
    SetColors(g.con, colors);
}

}  // namespace

Next OpenPuzzleFile(Game& g) {
    auto& f = g.file;
    DrawReadLabel(g, false);
    if (f.FileOpen) ClosePuzzleFile(g);
    if (!AskAndOpen(g)) return Next::ComposeKey;

    Record header{};
    RequireTransfer(g, ReadRecordInto(g, 1, header), "read its header");
    if (LengthOfFile(g) == 0 && !StartNewFile(g, header)) return Next::ComposeKey;

    f.RecordCount = GetInt(header, kRecordCountField);
    if (!IsPuzzleHeader(header)) {
        // A count below 1 is refused too: SAVE would write before the file's start.
        f.RecordCount = 0;
        CloseRecordFile(g.con);
        ShowFileError(g, kNotQuillFile);
        return Next::ComposeKey;
    }
    f.FileOpen = true;
    DrawReadLabel(g, ReadOffered(f));
    ShowFileLine(g);

    // The prompt takes only what the table may hold.
    f.PlayerInitials = TableInitials(PromptLine(g, "Enter your initials:", kInitialsLength));
    MoveCursor(g.con, MessageRow(g.puzzle.cursor.line), g.puzzle.cursor.column);
    SetColors(g.con, kMessageColor);
    if (!SignInPlayer(g)) {
        ForgetFile(g);
        DrawReadLabel(g, false);
        MoveCursor(g.con, MessageRow(g.puzzle.cursor.line), g.puzzle.cursor.column);
        SetColors(g.con, kMessageColor);
        return Next::ComposeKey;
    }
    // Another game may have saved puzzles since the header was first read.
    DrawReadLabel(g, ReadOffered(f));
    MoveCursor(g.con, MessageRow(g.puzzle.cursor.line), g.puzzle.cursor.column);
    SetColors(g.con, kMessageColor);
    return Next::ComposeKey;
}

void ClosePuzzleFile(Game& g) {
    if (!g.file.FileOpen) return;
    {
        RecordLock lock(g);
        RequireTransfer(g, lock.code, "lock it");
        Record header{};
        RequireTransfer(g, ReadRecordInto(g, 1, header), "read its header");
        std::string_view failed;
        const int code = StorePlayerPlace(g, header, failed);
        RequireTransfer(g, code, failed);
    }
    ForgetFile(g);
}

void ShowFileLine(Game& g) {
    SetColors(g.con, kFrameColor);
    PutTextAt(g.con, 19, g.ed.status.labelColumn, g.ed.status.fileLabel);
    SetColors(g.con, kKeyNameColor);
    PutText(g.con, g.file.FileName);
    SetColors(g.con, kFrameColor);
}

}  // namespace game
