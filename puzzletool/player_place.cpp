#include "puzzletool/player_place.h"

#include <cerrno>
#include <cstdlib>

#include "game/edition.h"
#include "game/files/kept_names.h"
#include "game/files/puzzle_format.h"
#include "platform/kept_files.h"
#include "puzzletool/puzzle_store.h"
#include "puzzletool/tool_error.h"

namespace puzzles {

int PuzzleNumber(const std::string& text) {
    if (text.empty() || text[0] < '0' || text[0] > '9') return 0;
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || errno == ERANGE || n > game::kMaxRecordCount) return 0;
    return static_cast<int>(n);
}

std::string PlacePlayer(const std::string& path, const std::string& initials, int number) {
    std::string held = game::TableInitials(initials);
    if (held.empty())
        throw ToolError{kStatusRefused, "'" + initials +
                                            "' are not initials: up to three characters from the blank to the tilde"};
    ChangeHeader(path, [&](game::Record& header) {
        const int puzzles = game::GetInt(header, game::kRecordCountField) - 1;
        if (number < 1 || number > puzzles)
            throw ToolError{kStatusRefused, path + ": no puzzle " + std::to_string(number) + ": the file holds " +
                                                std::to_string(puzzles) + (puzzles == 1 ? " puzzle" : " puzzles")};
        const int k = game::PlayerEntryIndex(header, held);
        if (k < 0)
            throw ToolError{kStatusRefused, path + ": the player table is full (" +
                                                std::to_string(game::kPlayerCount) + " players), none of them " +
                                                initials};
        game::SetText(header, game::PlayerInitialsField(k), held);
        // READ goes on after the record the entry names: the one before puzzle
        // `number`, which is record `number` (1 when it is the first: none read).
        game::SetInt(header, game::PlayerLastRecord(k), number);
    });
    return held;
}

void ForgetKeptRead(const std::string& path, const std::string& initials) {
    const std::string dir = platform::KeptDirectory();
    if (dir.empty()) return;
    const std::string identity = platform::KeptFileIdentity(path);
    for (const game::Edition* ed : {&game::kEdition80, &game::kEdition40}) {
        std::string why;
        // Nothing kept is the usual case; a name that cannot be removed is the
        // user's own directory refusing, and the place is set all the same.
        platform::StoreKeptFile(dir, game::FileKeptName(ed->Width(), identity, initials), {}, true, why);
    }
}

}  // namespace puzzles
