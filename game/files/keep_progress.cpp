#include "game/files/keep_progress.h"

#include <cstdint>

#include "console/console.h"
#include "game/legend.h"

namespace game {
namespace {

std::string Hex64(std::uint64_t v) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out(16, '0');
    for (std::size_t i = 16; i-- > 0; v >>= 4) out[i] = kDigits[v & 15u];
    return out;
}

// FNV-1a: names the file and player in a name of fixed length and plain characters.
std::uint64_t Fnv1a(std::string_view bytes, std::uint64_t h = 0xcbf29ce484222325ull) {
    for (char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ull;
    }
    return h;
}

KeptPuzzle Snapshot(const Game& g) {
    const Puzzle& p = g.puzzle;
    KeptPuzzle k;
    k.fromFile = p.PuzzleFromFile;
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

std::string BoardKeptName(const Edition& ed) { return "puzzle-" + std::to_string(ed.Width()); }

std::string FileKeptName(const Edition& ed, std::string_view fileIdentity, std::string_view initials) {
    const std::uint64_t h = Fnv1a(initials, Fnv1a(std::string_view("\n", 1), Fnv1a(fileIdentity)));
    return "read-" + std::to_string(ed.Width()) + "-" + Hex64(h);
}

void KeepPuzzle(Game& g) {
    if (g.keys != &g.keyboard) return;
    KeepState& keep = g.keep;
    if (keep.name.empty()) {
        keep.name = g.puzzle.PuzzleFromFile
                        ? FileKeptName(g.ed, console::RecordFileIdentity(g.con), g.file.PlayerInitials)
                        : BoardKeptName(g.ed);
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
    console::KeepProgress(g.con, keep.name, {});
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
    const int colour = g.con.foreground;
    console::SetColors(g.con, kKeyNameColor);
    console::PutTextAt(g.con, kBottomRow, 1, told);
    console::SetColors(g.con, colour);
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
    g.keep.returning = k;
}

}  // namespace game
