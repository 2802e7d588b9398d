// The puzzle file commands: FILE, READ, SAVE, clearing the scores, closing.
#pragma once
#include "game/state.h"

namespace game {

Next OpenPuzzleFile(Game& g);   // FILE (F4)
Next ClearScores(Game& g);      // Alt+F4
// READ (F8), while ReadOffered: the next puzzle for this player, into solve mode
// (Next::SolveBegin); Next::Compose after a file error.
Next ReadNextPuzzle(Game& g);
// SAVE (F6), while SaveOffered: asks for a title and appends the puzzle;
// Next::Compose when done or given up.
Next SavePuzzle(Game& g);
// The statistics update after a solve without hints and without ANSWER;
// acts only on a puzzle that READ gave.
void RecordSolve(Game& g);
// Writes the player's progress and closes the file (EXIT, a new FILE).
void ClosePuzzleFile(Game& g);
// The FILE status line of the status area.
void ShowFileLine(Game& g);
// The PUZZLE, RECORD and AVERAGE lines and the title of the puzzle READ gave.
void ShowPuzzleLines(Game& g);

}  // namespace game
