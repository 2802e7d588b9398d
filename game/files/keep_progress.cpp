/*
 * Serializes the puzzle in play under one kept name, skips the write when the bytes match the last
 * ones, and reads such bytes back into a puzzle. The name is chosen at the first keep and holds
 * until the puzzle is forgotten; an empty name means none has been chosen. Restoring takes two
 * steps: the lookup returns the parsed puzzle, then the take step installs it.
 */
#include "game/files/keep_progress.h"

#include "console/console.h"
#include "game/files/kept_names.h"
#include "game/legend.h"

namespace game {
namespace {

KeptPuzzle Snapshot(const Game& g) {
    const Puzzle& p = g.puzzle;
    KeptPuzzle k;
    k.fromFile = p.PuzzleFromFile;
    // File identity, initials and record are filled only for a puzzle read from a file; otherwise
    // they keep their defaults.
    if (k.fromFile) {
        k.fileIdentity = console::RecordFileIdentity(g.con);
        k.initials = g.file.PlayerInitials;
        k.record = g.file.CurrentRecord;
    }
    k.board = p.board;
    k.cursor = p.cursor;
    k.cipherKey = p.CipherKey;
    k.keyKnown = p.KeyKnown;
    k.hiddenLetters = p.HiddenLetters;
    k.hintCount = p.HintCount;
    k.elapsedSeconds = g.solve.ElapsedSeconds;
    return k;
}

}  // namespace

void KeepPuzzle(Game& g) {
    if (g.keys != &g.keyboard) return;
    KeepState& keep = g.keep;
    if (keep.name.empty()) {
        keep.name = g.puzzle.PuzzleFromFile
                        ? FileKeptName(g.ed.Width(), console::RecordFileIdentity(g.con), g.file.PlayerInitials)
                        : BoardKeptName(g.ed.Width());
        keep.lastBytes.clear();
    }
    std::string bytes = SerializeKept(Snapshot(g));
    if (bytes == keep.lastBytes) return;
    console::KeepProgress(g.con, keep.name, bytes);
    keep.lastBytes = std::move(bytes);
}

void ForgetKeptPuzzle(Game& g) {
    KeepState& keep = g.keep;
    if (keep.name.empty()) return;
    // Empty bytes ask the console to drop what is kept.
    console::KeepProgress(g.con, keep.name, {});
    // Clearing both makes the next keep choose a name afresh and write even identical bytes.
    keep.name.clear();
    keep.lastBytes.clear();
}

std::optional<KeptPuzzle> LookForKeptPuzzle(Game& g, const std::string& name, std::string_view& told) {
    told = {};
    std::string bytes;
    switch (console::LoadProgress(g.con, name, bytes)) {
        case console::KeptLoad::Missing: return std::nullopt;
        case console::KeptLoad::NotOwn: told = kKeptNotOwn; break;
        case console::KeptLoad::Unreadable: told = kKeptUnreadable; break;
        case console::KeptLoad::Read: {
            KeptPuzzle k;
            const KeptParse parsed = ParseKept(bytes, g.ed, k);
            if (parsed == KeptParse::Taken) return k;
            told = parsed == KeptParse::OtherVersion ? kKeptOtherVersion : kKeptDamaged;
            // A damaged file of the player's own is of use to no game: told once. One
            // of another version is left for the version that wrote it.
            if (parsed == KeptParse::Damaged) console::KeepProgress(g.con, name, {});
            break;
        }
    }
    // Only a file found but not taken gets here, so `told` is set.
    const console::Colors colors = console::CurrentColors(g.con);
    console::SetColors(g.con, kKeyNameColor);
    console::PutTextAt(g.con, kBottomRow, 1, told);
    console::SetColors(g.con, colors);
    return std::nullopt;
}

void TakeKeptPuzzle(Game& g, const KeptPuzzle& k) {
    Puzzle& p = g.puzzle;
    p.board.message = k.board.message;
    p.board.answer = k.board.answer;
    p.CipherKey = k.cipherKey;
    p.KeyKnown = k.keyKnown;
    p.HiddenLetters = k.hiddenLetters;
    p.HintCount = k.hintCount;
    p.ResumeAfterEdit = false;
    // The whole kept puzzle also stays in `returning`, since cursor and elapsed time are not
    // copied above.
    g.keep.returning = k;
}

}  // namespace game
