#include "game/edition.h"
#include "game/files/shared_puzzle.h"
#include "game/frame.h"
#include "platform/program.h"

namespace {
// What a newcomer needs to be solving at once: the starter puzzle collection.
constexpr std::string_view kStarterFiles[] = {"QUOTES"};

std::string CheckPuzzle(std::string_view link) {
    game::SharedPuzzle p;
    return game::DecodeSharedPuzzle(link, p);
}
}  // namespace

int main(int argc, char** argv) {
    const platform::ProgramInfo info{
        QR_COLUMNS == 80 ? "quillriddle" : "quillriddle40", QR_VERSION,
        QR_COLUMNS == 80 ? "QUILL-RIDDLE, the cryptogram puzzle game (80-column Edition)."
                         : "QUILL-RIDDLE, the cryptogram puzzle game (40-column Edition).",
        "", false, kStarterFiles, true, CheckPuzzle};
    return platform::RunProgram(argc, argv, info,
                                [](platform::Host& host, const platform::ProgramArgs& args) {
        game::SharedPuzzle shared;
        const bool onShared = !args.puzzle.empty() && game::DecodeSharedPuzzle(args.puzzle, shared).empty();
        return game::RunGame(host, args.record.get(), onShared ? &shared : nullptr);
    });
}
