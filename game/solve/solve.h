// Solve mode: the board, the solving keys, hints, answer, clock and completion.
// Steps that return Next are places in the game's loop; the rest are operations
// over the board that the steps (and the demo and file commands) share.
#pragma once
#include "game/state.h"

namespace game {

inline constexpr int kFixedAttribute = 11;  // a letter fixed by HINT or ANSWER
inline constexpr int kSolutionColor = 3;
inline constexpr int kFixedColor = 11;

// The board.
Next BeginSolve(Game& g);  // every entry into solve mode
Next ResetBoard(Game& g);  // CLEAR: the player's letters go, hints, clock and locks stay
void ShowUnusedLetters(Game& g);
// Where a letter stands in UnusedLetters (from 0).
std::size_t UnusedPosition(char letter);

// The solve loop: top, check, wait.
Next SolveTop(Game& g);
Next SolveCheck(Game& g);
Next SolveWait(Game& g);
// `k` is a capital letter, or a blank to erase. Ends at top.
Next PlaceLetter(Game& g, char k);
void JumpToLetter(Game& g, int scan);
// The one-column step after a key; after Backspace it stays once instead.
void AdvanceCursor(Game& g);
// True when the solution row cell under the cursor is fixed, as the screen shows it.
bool CursorCellFixed(const Game& g);
void ErrorTone(Game& g);

// Hints, answer, clock and completion.
Next TakeHint(Game& g);
Next ShowAnswer(Game& g);
void ClockTick(Game& g);
// One look at the time of day: a tick when its text has changed since the last look.
// The solve wait runs it after every poll; the demo's pauses in solve mode do the same.
void WatchClock(Game& g);
bool IsComplete(const Game& g);
Next FinishPuzzle(Game& g);
Next FinishedWait(Game& g);

}  // namespace game
