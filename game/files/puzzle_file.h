// The puzzle file commands: FILE, READ, SAVE, clearing the scores, closing.
#pragma once
#include "game/state.h"

namespace game {

Next OpenPuzzleFile(Game& g);   // FILE (F4)
Next ClearScores(Game& g);      // Alt+F4
Next ReadNextPuzzle(Game& g);   // READ (F8)
Next SavePuzzle(Game& g);       // SAVE (F6)
// The statistics update after a solve without hints and without ANSWER.
void RecordSolve(Game& g);
// Writes the player's progress and closes the file (EXIT, a new FILE).
void ClosePuzzleFile(Game& g);
// The FILE status line of the status area.
void ShowFileLine(Game& g);

}  // namespace game
