// Hints, ANSWER, the clock and the completion of a puzzle.
#include "game/files/puzzle_file.h"
#include "game/format_time.h"
#include "game/frame.h"
#include "game/print/printout.h"
#include "game/solve/solve.h"
#include "game/solve/solve_layout.h"
#include "console/console.h"

namespace game {
namespace {

using namespace console;

constexpr int kMaxHints = 3;
constexpr int kTickHz = 2000;

void BlankLeftLabel(Game& g, int row) {
    DrawLegendText(g, row, kEdition.legendLeftColumn,
                   std::string(static_cast<std::size_t>(kEdition.legendLeftWidth), ' '));
}

Banner BannerFor(const State& s) {
    if (s.AnswerShown) return Banner::AnswerShown;
    if (s.HintCount >= 2) return Banner::SomeHints;
    return s.HintCount == 1 ? Banner::OneHint : Banner::NoHints;
}

Next SaveFinished(Game& g) {
    if (g.s.FileOpen) return SavePuzzle(g);
    AdvanceCursor(g);
    return Next::SolveTop;
}

}  // namespace

Next TakeHint(Game& g) {
    auto& s = g.s;
    s.HintPending = true;
    if (s.HintCount >= kMaxHints) {
        Beep(g.con);
        s.HintPending = false;
        AdvanceCursor(g);
        return Next::SolveTop;
    }
    if (++s.HintCount == kMaxHints) BlankLeftLabel(g, 19);
    const char cipher = g.msg[s.CursorRow + 1][static_cast<std::size_t>(s.CursorColumn - 1)];
    const auto plain = s.CipherKey.find(cipher);
    if (plain == std::string::npos || cipher < 'A' || cipher > 'Z') {
        // A digit or punctuation mark: the hint is spent and nothing is revealed.
        s.HintPending = false;
        AdvanceCursor(g);
        return Next::SolveTop;
    }
    return PlaceLetter(g, static_cast<char>('A' + plain));
}

Next ShowAnswer(Game& g) {
    g.s.AnswerShown = true;
    SetColors(g.con, kFixedColor, 0);
    for (int row : kMessageRows) PutTextAt(g.con, row - 1, 1, g.msg[row - 1]);
    return FinishPuzzle(g);
}

void ClockTick(Game& g) {
    auto& s = g.s;
    // A click: the tone is started and stopped at once.
    if (s.SoundOn) PlayTone(g.con, kTickHz, 1, false);
    ++s.ElapsedSeconds;
    PlayTone(g.con, kTickHz, 0, false);
    ShowCursor(g.con, false);
    PutTextAt(g.con, 23, kSolve.clockColumn, FormatTime(s.ElapsedSeconds));
    MoveCursor(g.con, s.CursorRow, s.CursorColumn);
    ShowCursor(g.con, true);
}

void WatchClock(Game& g) {
    std::string now = TimeOfDay(g.con);
    if (now == g.s.ClockReference) return;
    ClockTick(g);
    g.s.ClockReference = std::move(now);
}

bool IsComplete(const Game& g) {
    if (!g.s.KeyKnown) return false;
    for (int row : kMessageRows)
        if (g.s.SolutionLine[static_cast<std::size_t>(row)] != g.msg[row - 1]) return false;
    return true;
}

Next FinishPuzzle(Game& g) {
    const auto& s = g.s;
    const Banner banner = BannerFor(s);
    SetColors(g.con, kFixedColor, 0);
    PutTextAt(g.con, 3, 2, kSolve.banners[static_cast<std::size_t>(banner)]);
    if (banner == Banner::SomeHints) {
        // As the game prints a number: a blank, the digit, a blank.
        const char count[] = {' ', static_cast<char>('0' + s.HintCount), ' '};
        PutTextAt(g.con, 3, kSolve.hintCountColumn, std::string_view(count, 3));
    }
    if (banner == Banner::NoHints) RecordSolve(g);
    for (int row = 19; row <= 22; ++row) BlankLeftLabel(g, row);
    if (ReadOffered(s)) DrawReadLabel(g, true);
    return Next::Finished;
}

Next FinishedWait(Game& g) {
    const auto key = WaitForKey(g);
    if (!console::IsExtended(key)) return Next::Finished;
    switch (console::KeyCode(key)) {
        case console::kScanF9: PrintPuzzle(g); return Next::Finished;
        case console::kScanF6: return g.s.PuzzleFromFile ? Next::Finished : SaveFinished(g);
        case console::kScanF8: return g.s.RecordCount > 1 ? ReadNextPuzzle(g) : Next::Finished;
        case console::kScanF2: return Next::Compose;
        default: return Next::Finished;
    }
}

}  // namespace game
