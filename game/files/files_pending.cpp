// Puzzle files are not built yet: their commands do nothing.
#include "game/files/puzzle_file.h"

namespace game {

Next OpenPuzzleFile(Game&) { return Next::ComposeKey; }
Next ClearScores(Game&) { return Next::ComposeKey; }
Next ReadNextPuzzle(Game&) { return Next::ComposeKey; }
Next SavePuzzle(Game&) { return Next::Compose; }
void RecordSolve(Game&) {}
void ClosePuzzleFile(Game&) {}
void ShowFileLine(Game&) {}

}  // namespace game
