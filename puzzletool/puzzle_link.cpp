#include "puzzletool/puzzle_link.h"

#include <algorithm>

#include "game/cipher_key.h"
#include "game/edition.h"
#include "game/files/puzzle_format.h"
#include "game/files/shared_puzzle.h"
#include "puzzletool/player_place.h"
#include "puzzletool/tool_error.h"

namespace puzzles {
namespace {

std::string TrimEnd(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// The text a link's code carries, as READ would give the puzzle: a key that is
// no permutation of the letters makes the lines a cryptogram without key.
std::string CodeText(const game::Record& r) {
    const std::string key = game::GetText(r, game::kKeyField);
    const bool keyed = game::GetInt(r, game::kKeyKnownField) != 0 && game::IsPermutationOfAlphabet(key);
    std::string text = keyed ? "K" + key : "C";
    for (const game::Field& line : game::kPuzzleLines) text += "\n" + TrimEnd(game::GetText(r, line));
    return text;
}

}  // namespace

std::string LinkText(const FileImage& image, const std::string& name, int number) {
    const int count = CountedRecords(image);
    if (count < 1) throw ToolError{kStatusProblem, name + ": not a puzzle file (no QUILL-RIDDLE header)"};
    const int puzzles = std::min(count, WholeRecords(image)) - 1;
    if (number < 1 || number > puzzles)
        throw ToolError{kStatusRefused, name + ": no puzzle " + std::to_string(number) + ": the file holds " +
                                            std::to_string(puzzles) + (puzzles == 1 ? " puzzle" : " puzzles")};
    // The one encoder of links; the games' own decoder judges what it made.
    const std::string code = game::SharedPuzzleCode(CodeText(RecordOf(image, number + 1)));
    std::string out = code + "\n", refusal;
    for (const game::Edition* edition : {&game::kEdition80, &game::kEdition40}) {
        game::SharedPuzzle p;
        const std::string why = game::DecodeSharedPuzzle(code, edition->Width(), p);
        if (why.empty()) out += std::string(edition->programName) + " --puzzle " + code + "\n";
        else if (refusal.empty()) refusal = why;
    }
    if (out == code + "\n")
        throw ToolError{kStatusProblem, name + ": puzzle " + std::to_string(number) + " cannot be shared: " + refusal};
    return out;
}

}  // namespace puzzles
