// The solving board: solution rows over the cryptogram, the unused letters,
// the solve-mode legend and the clock label, drawn over the compose frame.
#include "game/files/keep_progress.h"
#include "game/format_time.h"
#include "game/legend.h"
#include "game/offered_commands.h"
#include "game/solve/solve.h"
#include "game/solve_layout.h"

namespace game {
namespace {

using namespace console;

constexpr char kBar = '\xB3';
constexpr int kCryptogramColor = 2;

void DrawSolutionRows(Game& g) {
    Board& b = g.puzzle.board;
    for (int n = 0; n < kBoardLines; ++n) {
        const auto line = static_cast<std::size_t>(n);
        const std::string& cryptogram = b.message[line];
        std::string& solution = b.solution[line];
        std::string& fixed = b.fixed[line];
        // Digits and punctuation (codes 33 to 64) stand in the solution from the start.
        solution.assign(cryptogram.size(), ' ');
        fixed.assign(cryptogram.size(), kNotFixed);
        for (std::size_t i = 0; i < solution.size(); ++i)
            if (cryptogram[i] >= 33 && cryptogram[i] <= 64) solution[i] = cryptogram[i];
        SetColors(g.con, kSolutionColor, 0);
        PutTextAt(g.con, SolutionRow(n), 1, solution);
        // Letters that hints revealed come back fixed, and stay out of the unused letters.
        const std::string& hints = b.hints[line];
        for (std::size_t i = 0; i < hints.size(); ++i) {
            const char h = hints[i];
            if (!IsLetter(h)) continue;
            SetColors(g.con, kFixedColor, 0);
            PutTextAt(g.con, SolutionRow(n), static_cast<int>(i) + 1, std::string_view(&h, 1));
            SetColors(g.con, kSolutionColor, 0);
            solution[i] = fixed[i] = h;
            b.unused[UnusedPosition(b, h)] = ' ';
        }
        SetColors(g.con, kCryptogramColor);
        PutTextAt(g.con, MessageRow(n), 1, ShownCryptogram(b.message[line], g.puzzle.HiddenLetters));
    }
}

void DrawSolveLegend(Game& g) {
    const LegendOffers offered = SolveOffers(g);
    const FrameLayout& frame = g.ed.frame;
    const std::string leftBlank(static_cast<std::size_t>(frame.legendLeftWidth), ' ');
    const std::string rightBlank(static_cast<std::size_t>(frame.legendRightWidth), ' ');
    for (std::size_t i = 0; i < 5; ++i) {
        const int row = 19 + static_cast<int>(i);
        const LegendRow& l = frame.legend[i];
        DrawLegendText(g, row, frame.legendLeftColumn, offered[i][0] ? l.solveLeft : leftBlank);
        DrawLegendText(g, row, frame.legendRightColumn, offered[i][1] ? l.solveRight : rightBlank);
    }
}

// A kept puzzle back as it was left: every line of the board, the cursor, the
// clock; the letters drawn as placed, those that hints fixed in their colour.
void PutKeptBoard(Game& g, const KeptPuzzle& k) {
    Board& b = g.puzzle.board;
    b = k.board;
    g.puzzle.cursor = k.cursor;
    g.solve.ElapsedSeconds = k.elapsedSeconds;
    for (int n = 0; n < kBoardLines; ++n) {
        const auto line = static_cast<std::size_t>(n);
        for (std::size_t i = 0; i < b.solution[line].size(); ++i) {
            SetColors(g.con, b.fixed[line][i] != kNotFixed ? kFixedColor : kSolutionColor, 0);
            PutTextAt(g.con, SolutionRow(n), static_cast<int>(i) + 1, std::string_view(&b.solution[line][i], 1));
        }
    }
    SetColors(g.con, kSolutionColor, 0);
    if (g.solve.ElapsedSeconds >= 0) PutTextAt(g.con, 23, g.ed.solve.clockColumn, FormatTime(g.solve.ElapsedSeconds));
    PutTextAt(g.con, kBottomRow, 1, kKeptNotice);
    g.solve.BottomLineMessage = true;
}

}  // namespace

Next BeginSolve(Game& g) {
    auto& p = g.puzzle;
    if (!p.ResumeAfterEdit) g.solve.ElapsedSeconds = -1;
    p.ResumeAfterEdit = false;
    p.board.locked.assign(26, ' ');
    return Next::SolveReset;
}

Next ResetBoard(Game& g) {
    auto& b = g.puzzle.board;
    const SolveLayout& layout = g.ed.solve;
    b.guess.assign(26, ' ');
    b.unused = std::string(g.ed.frame.fullAlphabetLine);
    SetColors(g.con, kFrameColor);
    PutTextAt(g.con, 3, 1, std::string(1, kBar) + std::string(layout.title) + kBar);
    DrawSolutionRows(g);
    SetColors(g.con, kFrameColor);
    PutTextAt(g.con, 17, 1, std::string(1, kBar) + std::string(layout.unusedLabel));
    PutTextAt(g.con, 17, g.W(), std::string(1, kBar));
    DrawSolveLegend(g);
    DrawLegendText(g, 23, layout.clockLabelColumn, layout.clockLabel);
    g.puzzle.cursor = BoardPlace{};
    if (g.keep.returning) {
        PutKeptBoard(g, *g.keep.returning);
        g.keep.returning.reset();
    }
    g.solve.ClockReference = TimeOfDay(g.con);
    return Next::SolveTop;
}

void ShowUnusedLetters(Game& g) {
    SetColors(g.con, kSolutionColor, 0);
    PutTextAt(g.con, 17, g.ed.solve.unusedColumn, g.puzzle.board.unused);
}

}  // namespace game
