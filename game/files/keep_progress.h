// The puzzle in progress kept for the player, so that an ending that was not
// their choice (a closed terminal, a lost connection, a killed game) loses
// nothing: handed to the console at every change in solve mode, forgotten when
// the player ends the puzzle, and looked for where a puzzle may come back.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "game/state.h"

namespace game {

// Row 25 when a kept puzzle comes back; and when one found cannot be taken.
inline constexpr std::string_view kKeptNotice = "Puzzle kept as you left it";
inline constexpr std::string_view kKeptDamaged = "Kept puzzle damaged, ignored";
inline constexpr std::string_view kKeptOtherVersion = "Kept puzzle: other version, ignored";
inline constexpr std::string_view kKeptNotOwn = "Kept puzzle not yours, ignored";
inline constexpr std::string_view kKeptUnreadable = "Kept puzzle unreadable, ignored";

// Hands the puzzle in play over to be kept when it changed since the last time.
// A demo's puzzle is not the player's: nothing of it is kept.
void KeepPuzzle(Game& g);
// The player ended the puzzle: what was kept of it goes.
void ForgetKeptPuzzle(Game& g);

// What is kept under `name`: the puzzle, or nothing; a file found that cannot be
// taken is told on row 25 (`told` then holds the line) and, when it is the
// player's own but damaged, removed.
std::optional<KeptPuzzle> LookForKeptPuzzle(Game& g, const std::string& name, std::string_view& told);

// The kept puzzle's fields that the solving set-up does not draw itself.
void TakeKeptPuzzle(Game& g, const KeptPuzzle& k);

}  // namespace game
