// The files that keep the player's puzzle in progress: one small file a name in
// a directory of the player's own, each replaced whole or not at all.
#pragma once
#include <string>
#include <string_view>

#include "pc/vocabulary.h"

namespace platform {

using pc::KeptLoad;

// $XDG_STATE_HOME/quillriddle, or ~/.local/state/quillriddle; empty without HOME.
std::string KeptDirectory();

// A puzzle file as a kept puzzle names it: its absolute path, so that the game
// and the puzzle tool, started anywhere, name one file alike.
std::string KeptFileIdentity(const std::string& path);

// A kept file is small; anything longer is not one.
inline constexpr std::size_t kKeptFileLimit = 64 * 1024;

// Stores `bytes` under `name` in `dir` (made when missing, private to the user):
// a new file written whole, then renamed over the old one, so that a reader finds
// the old bytes or the new, never a part. With `durable` the file and the
// directory are synced, so that a power cut a moment later keeps it. Empty bytes
// remove the name. False when it could not be done (`why` says what went wrong).
bool StoreKeptFile(const std::string& dir, std::string_view name, std::string_view bytes, bool durable,
                   std::string& why);

// The bytes kept under `name`, judged as the demo script is: a file that anyone
// but the user could have written is not taken.
KeptLoad ReadKeptFile(const std::string& dir, std::string_view name, std::string& bytes);

}  // namespace platform
