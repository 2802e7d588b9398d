// PRINT: the cryptogram on the printer as one printout; printer trouble is asked about on row 25.
#include "game/print/printout.h"

#include <vector>

#include "game/files/file_access.h"
#include "game/files/puzzle_format.h"
#include "game/legend.h"

namespace game {
namespace {

using namespace console;

constexpr std::string_view kPrinterPrompt = "Check Printer, Press a key. ESC=Cancel";
constexpr int kPromptColor = 3;
constexpr int kEmptyLinesFirst = 4;
constexpr int kEmptyLinesBeforeMessageLine = 2;

// What goes on paper, line by line: the cryptogram as the message lines hold it
// (cipher letters even where the board shows "_"), never the player's letters.
std::vector<std::string> PrintoutLines(const Game& g) {
    std::vector<std::string> lines(kEmptyLinesFirst);
    if (g.puzzle.PuzzleFromFile) {
        std::string title = g.file.PuzzleTitle;
        title.resize(static_cast<std::size_t>(kTitleField.width), ' ');
        lines.push_back(title);
    }
    for (const std::string& line : g.puzzle.board.message) {
        if (line.find_first_not_of(' ') == std::string::npos) continue;
        lines.insert(lines.end(), kEmptyLinesBeforeMessageLine, std::string());
        lines.push_back(line);
    }
    return lines;
}

// The prompt, answered from the real keyboard even in demo mode. True: try again.
bool PlayerRetries(Game& g) {
    SetColors(g.con, kPromptColor);
    PutTextAt(g.con, kBottomRow, 1, kPrinterPrompt);
    const auto key = ReadRealKey(g.con);
    ClearBottomLine(g);
    return !IsEscape(key);
}

// Repeats one step of the printout until the printer takes it or the player gives up.
template <class Step>
bool Persist(Game& g, Step step) {
    while (step() != 0)
        if (!PlayerRetries(g)) return false;
    return true;
}

}  // namespace

void PrintPuzzle(Game& g) {
    for (const std::string& line : PrintoutLines(g)) {
        if (!Persist(g, [&] { return PrintLine(g.con, line); })) {
            CancelPrintout(g.con);
            return;
        }
    }
    // The printout is one job, handed over here; a refusal now is asked about
    // like a failure of its last line, and a retry hands the whole job over again.
    if (!Persist(g, [&] { return EndPrintout(g.con); })) CancelPrintout(g.con);
}

}  // namespace game
