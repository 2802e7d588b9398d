// `place`: where a player's next READ starts in a puzzle file.
#pragma once
#include <string>

namespace puzzles {

// A refusal of `place` or `link` (initials the table cannot hold, a puzzle the
// file does not have, a table with no room): one line and this status.
inline constexpr int kStatusRefused = 2;

// Sets the place of the player with these initials (as typed at the game's
// prompt) so that their next READ gives puzzle `number` (from 1); a player the
// table does not hold takes the first free entry. Under the file's lock, the
// header written whole. Returns the initials as the table holds them. Throws
// ToolError: status kStatusRefused for bad initials, a number outside the file
// or a full table (nothing written), kStatusProblem for a file that cannot be used.
std::string PlacePlayer(const std::string& path, const std::string& initials, int number);

// Ends what a game kept of a puzzle READ from this file by this player (initials
// as the table holds them), in either Edition: `place` chose their next READ, and
// a kept puzzle would otherwise come back in its stead.
void ForgetKeptRead(const std::string& path, const std::string& initials);

// A puzzle's number as typed on the command line: a whole number from 1, or 0
// when the text is none.
int PuzzleNumber(const std::string& text);

}  // namespace puzzles
