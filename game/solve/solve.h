// Solve mode: the board, the solving keys, hints, answer, clock and completion.
// Steps that return Next are places in the game's loop; the rest are operations
// over the board that the steps share.
#pragma once
#include "game/state.h"

namespace game {

inline constexpr int kSolutionColor = 3;
inline constexpr int kFixedColor = 11;  // a letter fixed by HINT or ANSWER

// The board.
Next BeginSolve(Game& g);  // every entry into solve mode
Next ResetBoard(Game& g);  // CLEAR: the player's letters go, hints, clock and locks stay
// The one painter of the board: solution rows (fixed cells in their colour), the
// cryptogram and the unused letters, drawn from the model at the top of every pass
// of the solve loop and before ANSWER's banner. The rules only change the Board.
void DrawBoard(Game& g);

// The solve loop: top, check, wait.
Next SolveTop(Game& g);
Next SolveCheck(Game& g);
Next SolveWait(Game& g);
// `k` is a capital letter, or a blank to erase; with `hint` the letter is fixed
// and locked. Ends at top; the cursor then steps on unless `stay`.
Next PlaceLetter(Game& g, char k, bool hint = false, bool stay = false);
void JumpToLetter(Game& g, int scan);
// The one-column step after a key; after Backspace (`stay`) the cursor stays.
void AdvanceCursor(Game& g, bool stay = false);
// The cryptogram's character under the cursor.
char CipherCell(const Game& g);
// True when the solution cell under the cursor shows a fixed letter.
bool CursorCellFixed(const Game& g);
void ErrorTone(Game& g);

// Hints, answer, clock and completion.
Next TakeHint(Game& g);
Next ShowAnswer(Game& g);
void ClockTick(Game& g);
// One look at the time of day: a tick when its text has changed since the last look.
// Every wait for a key in solve mode runs it (a ClockWatch).
void WatchClock(Game& g);
bool IsComplete(const Game& g);
Next FinishPuzzle(Game& g);
Next FinishedWait(Game& g);
// F6 in solve mode and in the finished state: SAVE when it is offered; with no
// file open the cursor only steps on and solving resumes at its top; a puzzle
// READ gave is in its file already, and the key does nothing (`stay`).
Next SaveKey(Game& g, Next stay);

}  // namespace game
