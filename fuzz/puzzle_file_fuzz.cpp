// Arbitrary bytes opened as a puzzle file and played through: FILE, READ, solving
// keys, a hint, SAVE, clearing the scores and EXIT, on the headless host. Besides
// crashes and sanitizer reports it checks what the game may do to a file:
//  - a file it refuses (no puzzle header) is left byte for byte as it was;
//  - an empty file becomes a header alone, or is gone when the player declines;
//  - in a file it takes, the header stays a puzzle header, its count grows by no
//    more than the SAVEs played, the file grows only into records the count names,
//    and every puzzle it held keeps its text, key, flags and title (only the
//    statistics change).
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/memory_dir.h"
#include "game/files/puzzle_format.h"
#include "console/console.h"
#include "game/frame.h"
#include "platform/headless_host.h"
#include "platform/program.h"

namespace {

// The Edition this target plays, as its build names it.
constexpr const game::Edition& kEdition = QR_EDITION_COLUMNS == 40 ? game::kEdition40 : game::kEdition80;

void Check(bool ok) {
    if (!ok) std::abort();
}

bool ReadWhole(const char* name, std::string& bytes) {
    std::ifstream in(name, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Record n (1-based) of a file's bytes; bytes past the end read as zero, as the game reads them.
game::Record RecordOf(const std::string& bytes, std::size_t n) {
    game::Record r{};
    const std::size_t at = (n - 1) * game::kRecordLength;
    if (at < bytes.size())
        std::memcpy(r.data(), bytes.data() + at, std::min<std::size_t>(r.size(), bytes.size() - at));
    return r;
}

bool SamePuzzle(const game::Record& a, const game::Record& b) {
    auto same = [&](game::Field f) { return std::ranges::equal(game::Slice(a, f), game::Slice(b, f)); };
    return std::ranges::all_of(game::kPuzzleLines, same) && same(game::kKeyField) &&
           same(game::kKeyKnownField) && same(game::kHiddenLettersField) && same(game::kTitleField);
}

// FILE (answering a new-file question if one comes), then one short play chosen by
// the input's first byte, each ending with EXIT: few keys per input keep the fuzzer fast.
constexpr const char* kOpen = "key F4\ntype fuzz\nkey Enter\ntype y\nkey Enter\ntype abc\nkey Enter\nkey Enter\n";
constexpr const char* kPlays[] = {
    // READ, solving keys and a hint, ANSWER, the next puzzle.
    "key F8\ntype ETAOIN\nkey Alt+E F1 Tab End Backspace F7 F3 F8 F2 F2\n",
    // A typed cryptogram solved, edited and saved.
    "type TYPED CRYPTOGRAM\nkey F5 F10 F5 F6\ntype typed\nkey Enter F2 F2\n",
    // A message encoded and saved with its key, then READ.
    "type A MESSAGE\nkey F3 F6\ntype keyed\nkey Enter F2 F8 F3 F2 F2\n",
    // READ twice past an ANSWER, clear the scores, READ again.
    "key F8 F3 F8 F2 Alt+F4 F8 F2 F2\n",
};
constexpr int kSaves = 1;  // SAVEs in any one play

}  // namespace

// Input: one byte choosing the play, then the file's bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool entered = ::chdir(fuzz::MemoryDirectory("puzzle-file-fuzz").c_str()) == 0;
    Check(entered);
    if (size == 0) return 0;
    const char* name = "FUZZ";
    const std::string before(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::ofstream(name, std::ios::binary | std::ios::trunc).write(before.data(), std::streamsize(before.size()));

    // Straight to compose mode: the title screen has nothing to do with files.
    platform::HeadlessHost host(std::string(kOpen) + kPlays[data[0] % std::size(kPlays)]);
    try {
        game::Game g(host, kEdition);
        game::StartUp(g);
        for (game::Next next = game::Next::Compose; next != game::Next::Exit;) next = game::RunStep(g, next);
    } catch (const platform::ScriptEnded&) {
    } catch (const platform::FatalError&) {
    } catch (const console::Restart&) {
    }

    std::string after;
    if (!ReadWhole(name, after)) {
        Check(before.empty());  // only an empty file the player declined may go
        return 0;
    }
    const game::Record headerBefore = RecordOf(before, 1);
    const game::Record headerAfter = RecordOf(after, 1);
    if (!before.empty() && !game::IsPuzzleHeader(headerBefore)) {
        Check(after == before);
        return 0;
    }
    Check(game::IsPuzzleHeader(headerAfter));
    const int countBefore = before.empty() ? 1 : game::GetInt(headerBefore, game::kRecordCountField);
    const int countAfter = game::GetInt(headerAfter, game::kRecordCountField);
    Check(countAfter >= countBefore && countAfter <= countBefore + kSaves);
    const std::size_t counted = static_cast<std::size_t>(countAfter) * game::kRecordLength;
    Check(after.size() >= before.size() && after.size() <= std::max(before.size(), counted));
    const std::size_t held = std::min<std::size_t>(static_cast<std::size_t>(countBefore),
                                                   before.size() / game::kRecordLength);
    for (std::size_t n = 2; n <= held; ++n) Check(SamePuzzle(RecordOf(before, n), RecordOf(after, n)));
    return 0;
}
