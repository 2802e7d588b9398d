// Hints, ANSWER, the clock and the completion of a puzzle.
#include "game/files/keep_progress.h"
#include "game/files/puzzle_file.h"
#include "game/format_time.h"
#include "game/legend.h"
#include "game/print/printout.h"
#include "game/solve/solve.h"
#include "game/solve_layout.h"
#include "console/console.h"

namespace game {
namespace {

using namespace console;

constexpr int kTickHz = 2000;

void BlankLeftLabel(Game& g, int row) {
    DrawLegendText(g, row, g.ed.frame.legendLeftColumn,
                   std::string(static_cast<std::size_t>(g.ed.frame.legendLeftWidth), ' '));
}

// A shown answer outranks the hint count, so a puzzle given up without hints does not get the
// no-hints banner.
Banner BannerFor(const Puzzle& p) {
    if (p.AnswerShown) return Banner::AnswerShown;
    if (p.HintCount >= 2) return Banner::SomeHints;
    return p.HintCount == 1 ? Banner::OneHint : Banner::NoHints;
}

Next SaveFinished(Game& g) {
    if (g.file.FileOpen) return SavePuzzle(g);
    AdvanceCursor(g);
    return Next::SolveTop;
}

}  // namespace

Next TakeHint(Game& g) {
    auto& p = g.puzzle;
    if (p.HintCount >= kMaxHints) {
        Beep(g.con);
        AdvanceCursor(g);
        return Next::SolveTop;
    }
    // The hint is counted before the cell is examined, so it is spent whatever the cell holds.
    // Spending the last one blanks the F1 label on row 19.
    if (++p.HintCount == kMaxHints) BlankLeftLabel(g, 19);
    const char cipher = CipherCell(g);
    // A cipher letter's position in the key is its plain letter: with a key starting QWE, cipher E
    // is at position 2 and stands for 'A' + 2 = C.
    const auto plain = p.CipherKey.find(cipher);
    if (plain == std::string::npos || !IsLetter(cipher)) {
        // A digit or punctuation mark: the hint is spent and nothing is revealed.
        AdvanceCursor(g);
        return Next::SolveTop;
    }
    return PlaceLetter(g, static_cast<char>('A' + plain), true);
}

Next ShowAnswer(Game& g) {
    Board& b = g.puzzle.board;
    // Must be set before FinishPuzzle, which picks the banner by it and would otherwise record a
    // solve when no hints were taken.
    g.puzzle.AnswerShown = true;
    SetColors(g.con, kFixedColor, 0);
    // Every cell of the solution rows now shows its answer, fixed.
    for (int n = 0; n < kBoardLines; ++n) {
        const auto line = static_cast<std::size_t>(n);
        PutTextAt(g.con, SolutionRow(n), 1, b.answer[line]);
        // Only the fixed cells change; b.solution still holds what the player placed.
        b.fixed[line] = b.answer[line];
    }
    return FinishPuzzle(g);
}

void ClockTick(Game& g) {
    auto& s = g.solve;
    // A click: the tone is started and stopped at once.
    if (s.SoundOn) PlayTone(g.con, kTickHz, 1, false);
    ++s.ElapsedSeconds;
    PlayTone(g.con, kTickHz, 0, false);
    // Drawing the clock moves the output position, so the cursor is hidden meanwhile and then put
    // back on the player's cell.
    ShowCursor(g.con, false);
    PutTextAt(g.con, 23, g.ed.solve.clockColumn, FormatTime(s.ElapsedSeconds));
    MoveCursor(g.con, SolutionRow(g.puzzle.cursor.line), g.puzzle.cursor.column);
    ShowCursor(g.con, true);
}

// Called at each look at the keyboard, many times a second perhaps, but acts only when the time
// text differs from the last one seen. The puzzle is kept after the tick, so the kept time
// includes it.
void WatchClock(Game& g) {
    std::string now = TimeOfDay(g.con);
    if (now == g.solve.ClockReference) return;
    ClockTick(g);
    g.solve.ClockReference = std::move(now);
    KeepPuzzle(g);
}

bool IsComplete(const Game& g) {
    const Board& b = g.puzzle.board;
    // Without a known key there is no answer to compare with, so such a puzzle does not count as
    // complete.
    return g.puzzle.KeyKnown && b.solution == b.answer;
}

Next FinishPuzzle(Game& g) {
    const auto& p = g.puzzle;
    const SolveLayout& layout = g.ed.solve;
    const Banner banner = BannerFor(p);
    SetColors(g.con, kFixedColor, 0);
    // The enum value is the index, so the layout's banners must stand in the order of Banner.
    PutTextAt(g.con, 3, 2, layout.banners[static_cast<std::size_t>(banner)]);
    if (banner == Banner::SomeHints) {
        // As the game prints a number: a blank, the digit, a blank.
        const char count[] = {' ', static_cast<char>('0' + p.HintCount), ' '};
        PutTextAt(g.con, 3, layout.hintCountColumn, std::string_view(count, 3));
    }
    if (banner == Banner::NoHints) RecordSolve(g);
    // Rows 19 to 22 hold F1, F3, F5 and F7; row 23 is left alone because F9 still prints.
    for (int row = 19; row <= 22; ++row) BlankLeftLabel(g, row);
    if (ReadOffered(g.file)) DrawReadLabel(g, true);
    return Next::Finished;
}

// Returning Next::Finished means the key changed nothing and the game goes on waiting here;
// ordinary characters end that way too.
Next FinishedWait(Game& g) {
    const auto key = WaitForKey(g);
    if (!console::IsExtended(key)) return Next::Finished;
    switch (console::KeyCode(key)) {
        case console::kScanF9: PrintPuzzle(g); return Next::Finished;
        case console::kScanF6: return g.puzzle.PuzzleFromFile ? Next::Finished : SaveFinished(g);
        // The first record holds no puzzle, so a count of 1 means there is none to read.
        case console::kScanF8: return g.file.RecordCount > 1 ? ReadNextPuzzle(g) : Next::Finished;
        case console::kScanF2: return Next::Compose;
        default: return Next::Finished;
    }
}

}  // namespace game
