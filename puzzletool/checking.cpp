/*
 * Reads a puzzle file's image without changing it and words what it finds as texts for the caller
 * to print. CheckProblems first settles whether the header can be used, then goes through the
 * puzzles present and the player entries, adding to one list. MissingRecords and UncountedTail
 * compare the file's length with the header's count from opposite sides: the first is among
 * CheckProblems' findings, the second is left for the caller to ask for.
 */
#include "puzzletool/checking.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "game/cipher_key.h"
#include "puzzletool/text_puzzles.h"

namespace puzzles {
namespace {

using game::Record;

// The first character of a field that fails `allowed`, and how many do.
template <class Allowed>
void CheckCharacters(std::vector<std::string>& out, const std::string& where, const std::string& text,
                     Allowed allowed) {
    int bad = 0;
    std::size_t first = 0;
    // The count goes up only for a refused character, so `first` stays on the earliest one:
    // refused characters at indexes 2 and 4 give 2 of them, the first at column 3.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!allowed(static_cast<unsigned char>(text[i])) && bad++ == 0) first = i;
    if (bad == 0) return;
    char line[160];
    std::snprintf(line, sizeof line, "%s: %d character%s the game cannot show (the first, code %d, at column %zu)",
                  where.c_str(), bad, bad == 1 ? "" : "s", static_cast<unsigned char>(text[first]), first + 1);
    out.emplace_back(line);
}

void CheckPuzzle(std::vector<std::string>& out, const Record& r, int number) {
    const std::string where = "puzzle " + std::to_string(number);
    for (std::size_t i = 0; i < 4; ++i)
        CheckCharacters(out, where + " line " + std::to_string(i + 1), game::GetText(r, game::kPuzzleLines[i]),
                        IsMessageCharacter);
    CheckCharacters(out, where + " title", game::GetText(r, game::kTitleField), IsPromptCharacter);
    const std::string key = game::GetText(r, game::kKeyField);
    // A key is used only when the lines hold the plain text.
    if (game::GetInt(r, game::kKeyKnownField) != 0 && !game::IsPermutationOfAlphabet(key))
        out.push_back(where + ": the key is not a permutation of A-Z, so the game shows the text unencoded");
    // Without a solve there is no best solver, so whatever those bytes hold is not reported.
    if (game::WholeCount(game::GetReal(r, game::kSolveCountField)) != 0)
        CheckCharacters(out, where + " best solver's initials", game::GetText(r, game::kBestInitialsField),
                        IsPromptCharacter);
}

}  // namespace

std::vector<std::string> CheckProblems(const FileImage& image) {
    std::vector<std::string> out;
    const Record header = RecordOf(image, 1);
    if (image.length == 0) return {"empty: no puzzle-file header"};
    if (game::GetText(header, game::kSignature) != game::kSignatureText)
        return {"no QUILL-RIDDLE signature: not a puzzle file"};
    const int count = game::GetInt(header, game::kRecordCountField);
    if (count < 1) return {"record count " + std::to_string(count) + ": it must count at least the header"};
    if (auto missing = MissingRecords(image)) out.push_back(std::move(*missing));
    // Records wholly past the end are all zero bytes: the line above names them once.
    const auto present = static_cast<int>((image.length + game::kRecordLength - 1) / game::kRecordLength);
    // The rounding up in `present` lets a record cut off partway be checked too: two whole records
    // and one byte give 3. Record 1 is the header, so record n holds puzzle n - 1.
    for (int n = 2; n <= std::min(count, present); ++n) CheckPuzzle(out, RecordOf(image, n), n - 1);
    // Built by length, since a literal of NUL characters would end at its first one.
    const std::string zeros(3, '\0');
    for (int k = 0; k < game::kPlayerCount; ++k) {
        const std::string initials = game::GetText(header, game::PlayerInitialsField(k));
        if (initials == zeros) continue;  // a free entry
        const std::string where = "player entry " + std::to_string(k + 1);
        CheckCharacters(out, where + " initials", initials, IsPromptCharacter);
        // Records are numbered from 1 with the header first, so a last record equal to the count
        // is the file's final puzzle.
        const int last = game::GetInt(header, game::PlayerLastRecord(k));
        if (last > count)
            out.push_back(where + ": its last puzzle, record " + std::to_string(last) + ", lies past the " +
                          std::to_string(count) + " records of the file");
    }
    return out;
}

std::optional<std::string> UncountedTail(const FileImage& image) {
    const Record header = RecordOf(image, 1);
    if (image.length == 0 || game::GetText(header, game::kSignature) != game::kSignatureText) return std::nullopt;
    const int count = game::GetInt(header, game::kRecordCountField);
    if (count < 1) return std::nullopt;
    // Widened before the multiplication, so a large count cannot overflow an int.
    const std::int64_t past = image.length - std::int64_t{count} * game::kRecordLength;
    if (past <= 0) return std::nullopt;
    // Rounds down: one and a half records give 1, and less than a record leaves the note with the
    // byte count alone.
    const std::int64_t whole = past / game::kRecordLength;
    std::string what = std::to_string(past) + " bytes";
    if (whole > 0) what += " (" + std::to_string(whole) + " whole record" + (whole == 1 ? ")" : "s)");
    return what + " past the " + std::to_string(count) +
           " records the header counts, as a write that did not finish leaves them: every counted puzzle is "
           "whole, and the next puzzle saved or added takes their place";
}

std::optional<std::string> MissingRecords(const FileImage& image) {
    const int count = CountedRecords(image);
    // A count of zero or less needs no bytes, so no length is too short for it.
    const std::int64_t need = std::int64_t{count} * game::kRecordLength;
    if (image.length >= need) return std::nullopt;
    return "the header counts " + std::to_string(count) + " records (" + std::to_string(need) +
           " bytes) but the file holds " + std::to_string(image.length) + " bytes: the last puzzles are cut short";
}

}  // namespace puzzles
