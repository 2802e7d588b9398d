// Arbitrary bytes as the kept puzzle in progress, read by the game after its
// title from the player's state directory, then solved on: a few letters, a hint,
// CLEAR, ANSWER. Besides crashes and sanitizer reports it checks that bytes taken
// give back the same bytes when written again, and that the board comes back as
// the bytes hold it. The first byte chooses: the rest as the whole file, or as
// what follows a head made right (mark, version, length, checksum), so that most
// inputs reach the fields past the checksum.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz/memory_dir.h"
#include "game/files/keep_progress.h"
#include "game/files/kept_names.h"
#include "game/frame.h"
#include "game/progress_record.h"
#include "platform/headless_host.h"

namespace {

constexpr const game::Edition& kEdition = QR_EDITION_COLUMNS == 40 ? game::kEdition40 : game::kEdition80;

void Check(bool ok) {
    if (!ok) std::abort();
}

void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFFu);
}

std::string FileOf(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return {};
    std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1) return rest;
    std::string file = "QRKEPT";
    file += static_cast<char>(game::kKeptVersion);
    PutU32(file, static_cast<std::uint32_t>(rest.size()));
    PutU32(file, game::Crc32(rest));
    return file + rest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes = FileOf(data, size);
    game::KeptPuzzle kept;
    const bool taken = game::ParseKept(bytes, kEdition, kept) == game::KeptParse::Taken;
    if (taken) Check(game::SerializeKept(kept) == bytes);

    const std::string& dir = fuzz::MemoryDirectory("progress-record-fuzz");
    {
        std::ofstream out(dir + "/" + game::BoardKeptName(kEdition.Width()), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    platform::HeadlessOptions options;
    options.keepDirectory = dir;
    platform::HeadlessHost host("key Enter\ntype A\nkey Right\ntype Z\nkey F1\nkey F7\nkey F3\nkey F2\nkey F2\n", options);
    game::Game g(host, kEdition);
    game::StartUp(g);
    game::Next next = game::Next::Title;
    bool checked = false;
    try {
        while (next != game::Next::Exit) {
            // Solve mode reached on the title's key alone: what came back, right after
            // the board was set up, is the board the bytes hold.
            if (next == game::Next::SolveTop && !checked && host.KeysRead() == 1) {
                checked = true;
                Check(taken && !kept.fromFile);
                const game::Board& b = g.puzzle.board;
                Check(b.message == kept.board.message && b.solution == kept.board.solution &&
                      b.fixed == kept.board.fixed && b.guess == kept.board.guess && b.unused == kept.board.unused);
                Check(g.solve.ElapsedSeconds == kept.elapsedSeconds && g.puzzle.HintCount == kept.hintCount);
            }
            next = game::RunStep(g, next);
        }
    } catch (const platform::ScriptEnded&) {
    }
    // A file kept from another puzzle file comes back only at READ, never here.
    if (!checked) Check(!taken || kept.fromFile);
    return 0;
}
