#include "game/edition.h"
#include "game/files/shared_puzzle.h"
#include "game/frame.h"
#include "platform/program.h"

#ifndef QR_EDITION_COLUMNS
#error "QR_EDITION_COLUMNS (80 or 40) names the program's Edition"
#endif

namespace {
// Each program plays its one Edition; the game itself is the same for both.
constexpr const game::Edition& kEdition = QR_EDITION_COLUMNS == 40 ? game::kEdition40 : game::kEdition80;

// What a newcomer needs to be solving at once: the starter puzzle collection.
constexpr std::string_view kStarterFiles[] = {"QUOTES"};

std::string CheckPuzzle(std::string_view link) {
    game::SharedPuzzle p;
    return game::DecodeSharedPuzzle(link, kEdition.Width(), p);
}
}  // namespace

int main(int argc, char** argv) {
    // Named fields: a flag added beside another can never take its place unseen.
    const platform::ProgramInfo info{.name = kEdition.programName,
                                     .version = QR_VERSION,
                                     .summary = kEdition.summary,
                                     .operands = "",
                                     .takesColumns = false,
                                     .starterFiles = kStarterFiles,
                                     .recordsKeys = true,
                                     .checkPuzzle = CheckPuzzle,
                                     .opensOnTitle = true,
                                     .keepsProgress = true};
    return platform::RunProgram(argc, argv, info,
                                [](platform::Host& host, const platform::ProgramArgs& args) {
        game::SharedPuzzle shared;
        const bool onShared =
            !args.puzzle.empty() && game::DecodeSharedPuzzle(args.puzzle, kEdition.Width(), shared).empty();
        return game::RunGame(host, kEdition, args.record.get(), onShared ? &shared : nullptr,
                             args.noTitle ? game::Opening::Compose : game::Opening::Title);
    });
}
