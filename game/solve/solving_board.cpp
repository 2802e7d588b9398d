// The solving board: solution rows over the cryptogram, the unused letters,
// the solve-mode legend and the clock label, drawn over the compose frame.
#include "game/frame.h"
#include "game/solve/solve.h"
#include "game/solve/solve_layout.h"

namespace game {
namespace {

using namespace console;

constexpr char kBar = '\xB3';
constexpr int kCryptogramColor = 2;

bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }
std::size_t Index(int column) { return static_cast<std::size_t>(column - 1); }

// The cryptogram as the board shows it: with HiddenLetters every letter is "_".
std::string ShownCryptogram(const Game& g, int row) {
    std::string line = g.msg[row];
    if (g.s.HiddenLetters)
        for (char& c : line)
            if (IsLetter(c)) c = '_';
    return line;
}

void DrawSolutionRows(Game& g) {
    auto& s = g.s;
    for (int row : kMessageRows) {
        const std::string& cryptogram = g.msg[row];
        std::string& solution = s.SolutionLine[static_cast<std::size_t>(row)];
        // Digits and punctuation (codes 33 to 64) stand in the solution from the start.
        solution.assign(static_cast<std::size_t>(W), ' ');
        for (std::size_t i = 0; i < solution.size(); ++i)
            if (cryptogram[i] >= 33 && cryptogram[i] <= 64) solution[i] = cryptogram[i];
        SetColors(g.con, kSolutionColor, 0);
        PutTextAt(g.con, row - 1, 1, solution);
        // Letters that hints revealed come back fixed, and stay out of the unused letters.
        const std::string& hints = g.msg[row + 1];
        for (int column = 1; column <= W; ++column) {
            const char h = hints[Index(column)];
            if (!IsLetter(h)) continue;
            SetColors(g.con, kFixedColor, 0);
            PutTextAt(g.con, row - 1, column, std::string_view(&h, 1));
            SetColors(g.con, kSolutionColor, 0);
            solution[Index(column)] = h;
            s.UnusedLetters[UnusedPosition(h)] = ' ';
        }
        SetColors(g.con, kCryptogramColor);
        PutTextAt(g.con, row, 1, ShownCryptogram(g, row));
    }
}

void DrawSolveLegend(Game& g) {
    const auto& s = g.s;
    const bool offered[5][2] = {
        {s.KeyKnown && s.HintCount < 3, true},
        {s.KeyKnown, true},
        {true, s.FileOpen && !s.PuzzleFromFile},
        {true, true},
        {true, !s.PuzzleFromFile && !s.KeyKnown},
    };
    const std::string leftBlank(static_cast<std::size_t>(kEdition.legendLeftWidth), ' ');
    const std::string rightBlank(static_cast<std::size_t>(kEdition.legendRightWidth), ' ');
    for (std::size_t i = 0; i < 5; ++i) {
        const int row = 19 + static_cast<int>(i);
        const LegendRow& l = kEdition.legend[i];
        DrawLegendText(g, row, kEdition.legendLeftColumn, offered[i][0] ? l.solveLeft : leftBlank);
        DrawLegendText(g, row, kEdition.legendRightColumn, offered[i][1] ? l.solveRight : rightBlank);
    }
}

}  // namespace

std::size_t UnusedPosition(char letter) {
    // 80 columns: a blank before each letter; 40 columns: the letters side by side.
    const std::size_t n = static_cast<std::size_t>(letter - 'A');
    return kEdition.fullAlphabetLine.size() == 52 ? 2 * n + 1 : n;
}

Next BeginSolve(Game& g) {
    auto& s = g.s;
    if (!s.ResumeAfterEdit) s.ElapsedSeconds = -1;
    s.ResumeAfterEdit = false;
    s.LockedLetters.assign(26, ' ');
    return Next::SolveReset;
}

Next ResetBoard(Game& g) {
    auto& s = g.s;
    s.GuessTable.assign(26, ' ');
    s.UnusedLetters = std::string(kEdition.fullAlphabetLine);
    SetColors(g.con, kFrameColor);
    PutTextAt(g.con, 3, 1, std::string(1, kBar) + std::string(kSolve.title) + kBar);
    DrawSolutionRows(g);
    SetColors(g.con, kFrameColor);
    PutTextAt(g.con, 17, 1, std::string(1, kBar) + std::string(kSolve.unusedLabel));
    PutTextAt(g.con, 17, W, std::string(1, kBar));
    DrawSolveLegend(g);
    DrawLegendText(g, 23, kSolve.clockLabelColumn, kSolve.clockLabel);
    s.CursorRow = 5;
    s.CursorColumn = 1;
    s.ClockReference = TimeOfDay(g.con);
    return Next::SolveTop;
}

void ShowUnusedLetters(Game& g) {
    SetColors(g.con, kSolutionColor, 0);
    PutTextAt(g.con, 17, kSolve.unusedColumn, g.s.UnusedLetters);
}

}  // namespace game
