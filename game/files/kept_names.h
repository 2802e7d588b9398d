// The names under which a puzzle in progress is kept: shared by the game, which
// keeps and restores it, and the puzzle tool, whose `place` ends it.
#pragma once
#include <string>
#include <string_view>

namespace game {

// One per Edition width for a puzzle typed, ENCODEd or opened from a link.
std::string BoardKeptName(int width);
// One per Edition width, puzzle file (its absolute path) and player (initials as
// the player table holds them) for a puzzle READ from a file.
std::string FileKeptName(int width, std::string_view fileIdentity, std::string_view initials);

}  // namespace game
