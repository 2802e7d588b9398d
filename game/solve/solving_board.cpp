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

constexpr int kUnusedRow = 17;

// A command not on offer is painted over with blanks as wide as its column, so a label from an
// earlier drawing does not stay on the screen.
void DrawSolveLegend(Game& g) {
    const LegendOffers offered = SolveOffers(g);
    const FrameLayout& frame = g.ed.frame;
    const std::string leftBlank(static_cast<std::size_t>(frame.legendLeftWidth), ' ');
    const std::string rightBlank(static_cast<std::size_t>(frame.legendRightWidth), ' ');
    for (std::size_t i = 0; i < kLegendRows; ++i) {
        const int row = kLegendFirstRow + static_cast<int>(i);
        const LegendRow& l = frame.legend[i];
        DrawLegendText(g, row, frame.legendLeftColumn, offered[i][0] ? l.solveLeft : leftBlank);
        DrawLegendText(g, row, frame.legendRightColumn, offered[i][1] ? l.solveRight : rightBlank);
    }
}

// A kept puzzle back as it was left: every line of the board, the cursor, the
// clock (the board is drawn at the top of the solve loop).
void PutKeptBoard(Game& g, const KeptPuzzle& k) {
    g.puzzle.board = k.board;
    g.puzzle.cursor = k.cursor;
    g.solve.ElapsedSeconds = k.elapsedSeconds;
    SetColors(g.con, kSolutionColor, 0);
    // A negative count means the clock has no time to show yet, so its place is left alone; 0 is
    // already a time and is shown.
    if (g.solve.ElapsedSeconds >= 0) PutTextAt(g.con, kClockRow, g.ed.solve.clockColumn, FormatTime(g.solve.ElapsedSeconds));
    PutTextAt(g.con, kBottomRow, 1, kKeptNotice);
    // Makes SolveWait clear the notice once the next key has come.
    g.solve.BottomLineMessage = true;
}

}  // namespace

Next BeginSolve(Game& g) {
    auto& p = g.puzzle;
    // Only a return from F10's edit keeps the seconds already counted. The flag is used up at
    // once, so the next entry starts from -1 unless F10 sets it again.
    if (!p.ResumeAfterEdit) g.solve.ElapsedSeconds = -1;
    p.ResumeAfterEdit = false;
    // One blank for each letter A to Z; '*' marks a locked one. The locks are emptied here because
    // F7 runs ResetBoard alone.
    p.board.locked.assign(26, ' ');
    return Next::SolveReset;
}

Next ResetBoard(Game& g) {
    auto& b = g.puzzle.board;
    const SolveLayout& layout = g.ed.solve;
    ResetSolution(b, g.ed.frame.fullAlphabetLine);
    SetColors(g.con, kFrameColor);
    PutTextAt(g.con, 3, 1, std::string(1, kBar) + std::string(layout.title) + kBar);
    PutTextAt(g.con, kUnusedRow, 1, std::string(1, kBar) + std::string(layout.unusedLabel));
    PutTextAt(g.con, kUnusedRow, g.W(), std::string(1, kBar));
    DrawSolveLegend(g);
    DrawLegendText(g, kClockRow, layout.clockLabelColumn, layout.clockLabel);
    g.puzzle.cursor = BoardPlace{};
    // The kept board goes in after the reset, which would otherwise undo its letters and cursor.
    // Emptying the optional keeps a later F7 from bringing it back.
    if (g.keep.returning) {
        PutKeptBoard(g, *g.keep.returning);
        g.keep.returning.reset();
    }
    // Taken last, so the set-up before it causes no tick: WatchClock compares the time of day with
    // this text.
    g.solve.ClockReference = TimeOfDay(g.con);
    return Next::SolveTop;
}

void DrawBoard(Game& g) {
    const Puzzle& p = g.puzzle;
    const Board& b = p.board;
    for (int n = 0; n < kBoardLines; ++n) {
        const auto line = static_cast<std::size_t>(n);
        const std::string& solution = b.solution[line];
        const std::string& fixed = b.fixed[line];
        for (std::size_t i = 0; i < solution.size(); ++i) {
            // The fixed line runs parallel to the solution line and must be at least as long,
            // since both are read at the same index.
            const bool isFixed = fixed[i] != kNotFixed;
            SetColors(g.con, isFixed ? kFixedColor : kSolutionColor, 0);
            PutTextAt(g.con, SolutionRow(n), static_cast<int>(i) + 1, std::string_view(isFixed ? &fixed[i] : &solution[i], 1));
        }
        // The cryptogram; with HiddenLetters every letter shows as "_".
        SetColors(g.con, kCryptogramColor, 0);
        PutTextAt(g.con, MessageRow(n), 1, ShownCryptogram(b.message[line], p.HiddenLetters));
    }
    SetColors(g.con, kSolutionColor, 0);
    PutTextAt(g.con, kUnusedRow, g.ed.solve.unusedColumn, b.unused);
}

}  // namespace game
