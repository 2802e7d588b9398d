/*
 * Lays out a puzzle file as a table of puzzles followed by a table of players. The header's record
 * count and the file's length bound the puzzle rows, one record to a line; the header's player
 * entries are then turned into the puzzle each player gets next. Nothing is printed here: the text
 * is returned whole.
 */
#include "puzzletool/listing.h"

#include <algorithm>
#include <cstdio>

#include "game/format_time.h"
#include "puzzletool/text_puzzles.h"
#include "puzzletool/tool_error.h"

namespace puzzles {
namespace {

// Padding goes first, since a trailing NUL could otherwise turn into a question mark; in what
// remains, a character the prompt would not take shows as one.
std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
    for (char& c : text)
        if (!IsPromptCharacter(static_cast<unsigned char>(c))) c = '?';
    return text;
}

std::string Format(const char* format, auto... values) {
    // snprintf cuts a longer line short instead of overrunning the buffer.
    char line[256];
    std::snprintf(line, sizeof line, format, values...);
    return line;
}

std::string PuzzleLine(const game::Record& r, int number) {
    std::array<std::string, kMessageLines> lines;
    for (std::size_t i = 0; i < lines.size(); ++i) lines[i] = game::GetText(r, game::kPuzzleLines[i]);
    const int solves = game::WholeCount(game::GetReal(r, game::kSolveCountField));
    std::string best = "-", by, average = "-";
    // Guards the division below; an unsolved puzzle shows dashes.
    if (solves != 0) {
        best = game::FormatTime(game::WholeSeconds(game::GetReal(r, game::kBestTimeField)));
        by = Trimmed(game::GetText(r, game::kBestInitialsField));
        average = game::FormatTime(game::WholeSeconds(game::GetReal(r, game::kTotalTimeField) / solves));
    }
    return Format("%5d  %-30s %6zu %6d  %5s %-3s  %7s\n", number, Trimmed(game::GetText(r, game::kTitleField)).c_str(),
                  JoinedMessage(lines).size(), solves, best.c_str(), by.c_str(), average.c_str());
}

}  // namespace

std::string ListText(const FileImage& image, const std::string& name) {
    const int count = CountedRecords(image);
    if (count < 1) throw ToolError{kStatusProblem, name + ": not a puzzle file (no QUILL-RIDDLE header)"};
    std::string out = Format("%5s  %-30s %6s %6s  %5s %-3s  %7s\n", "NO", "TITLE", "LENGTH", "SOLVES", "BEST", "BY",
                             "AVERAGE");
    // Records past the file's end would show as blank puzzles; the caller reports them.
    const int whole = std::min(count, WholeRecords(image));
    // Record 1 is the header, so record n is puzzle n - 1.
    for (int n = 2; n <= whole; ++n) out += PuzzleLine(RecordOf(image, n), n - 1);
    out += Format("\n%-8s %s\n", "PLAYER", "NEXT PUZZLE");
    const game::Record header = RecordOf(image, 1);
    const std::string zeros(3, '\0');
    for (int k = 0; k < game::kPlayerCount; ++k) {
        if (game::GetText(header, game::PlayerInitialsField(k)) == zeros) continue;
        // As READ goes on from the entry's last record, starting again after the last.
        const int last = game::GetInt(header, game::PlayerLastRecord(k));
        // With 5 records, a last record of 3 gives 4, shown as puzzle 3; 5 gives 6, which wraps to
        // 2, puzzle 1; 0 or 1, nothing read yet, also gives 2.
        int next = (last >= 2 ? last : 1) + 1;
        if (next > count) next = 2;
        const std::string initials = Trimmed(game::GetText(header, game::PlayerInitialsField(k)));
        out += Format("%-8s %s\n", initials.empty() ? "(none)" : initials.c_str(),
                      count > 1 ? std::to_string(next - 1).c_str() : "-");
    }
    return out;
}

}  // namespace puzzles
