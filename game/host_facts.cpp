#include "game/host_facts.h"

#include <algorithm>

#include "game/cipher_key.h"
#include "game/link_code.h"
#include "game/offered_commands.h"

namespace game {
namespace {

using console::FactsMode;

std::string TrimEnd(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return std::string(s);
}

// A solution line as it shows: a fixed cell shows what fixed it (ANSWER fixes
// the whole line without placing letters), the others the letters placed.
std::string ShownSolution(const Board& b, std::size_t line) {
    std::string shown = b.solution[line];
    const std::string& fixed = b.fixed[line];
    for (std::size_t i = 0; i < shown.size() && i < fixed.size(); ++i)
        if (fixed[i] != kNotFixed) shown[i] = fixed[i];
    return shown;
}

// The steps that show the puzzle on the board: solving, and the finished puzzle.
bool PuzzleOnBoard(Next step) { return step >= Next::SolveBegin && step <= Next::Finished; }

FactsMode ModeOf(const Game& g) {
    if (g.waiting.prompting) return FactsMode::Prompt;
    if (g.waiting.step == Next::Title) return FactsMode::Title;
    if (g.waiting.step == Next::Finished) return FactsMode::Finished;
    return PuzzleOnBoard(g.waiting.step) ? FactsMode::Solve : FactsMode::Compose;
}

// The puzzle on the board as a link carries it: the text and key when the key
// is known and a link takes it, else the cryptogram alone. Hidden letters stay
// hidden: a link would show them. A line a link cannot carry (a control
// character) makes no link at all.
void PutLink(const Game& g, console::HostFacts& f) {
    const Puzzle& p = g.puzzle;
    if (p.HiddenLetters) return;
    const bool keyed = p.KeyKnown && IsPermutationOfAlphabet(p.CipherKey) && FixedLetter(p.CipherKey) == 0;
    const BoardLines& lines = keyed ? p.board.answer : p.board.message;
    std::string text = keyed ? "K" + p.CipherKey : "C";
    for (const std::string& line : lines) {
        const bool carried = std::all_of(line.begin(), line.end(),
                                         [](char c) { return static_cast<unsigned char>(c) >= 32 && c != 127; });
        if (!carried) return;
        text += '\n' + TrimEnd(line);
    }
    f.link = SharedPuzzleCode(text);
    f.linkHasKey = keyed;
}

}  // namespace

console::HostFacts GatherFacts(const Game& g) {
    const Puzzle& p = g.puzzle;
    console::HostFacts f;
    f.mode = ModeOf(g);
    if (f.mode == FactsMode::Title) return f;
    f.promptLabel = std::string(g.waiting.promptLabel);
    f.promptText = g.waiting.promptText;
    const bool onBoard = PuzzleOnBoard(g.waiting.step);
    for (std::size_t line = 0; line < f.board.size(); ++line) {
        f.board[line] = onBoard ? ShownCryptogram(p.board.message[line], p.HiddenLetters) : p.board.message[line];
        if (onBoard) f.solution[line] = ShownSolution(p.board, line);
        // A line's cells: its letters, the message under them, the row below that.
        const int n = static_cast<int>(line);
        f.lineRows[line] = {SolutionRow(n), MessageRow(n) + 1};
    }
    f.keyKnown = p.KeyKnown;
    if (p.KeyKnown) f.key = p.CipherKey;
    f.hiddenLetters = p.HiddenLetters;
    f.hintsLeft = p.KeyKnown ? std::max(0, kMaxHints - p.HintCount) : 0;
    f.commands = OfferedCommands(g);
    if (f.mode == FactsMode::Compose || f.mode == FactsMode::Solve) {
        f.cursorLine = p.cursor.line;
        f.cursorColumn = p.cursor.column;
    }
    if (p.PuzzleFromFile) {
        f.puzzleNumber = g.file.CurrentRecord - 1;
        f.puzzleTitle = TrimEnd(g.file.PuzzleTitle);
    }
    if (g.file.FileOpen) f.puzzleCount = std::max(0, g.file.RecordCount - 1);
    if (onBoard) PutLink(g, f);
    return f;
}

FactsMode TellHost(Game& g) {
    const console::HostFacts facts = GatherFacts(g);
    console::ShowFacts(g.con, facts);
    return facts.mode;
}

}  // namespace game
