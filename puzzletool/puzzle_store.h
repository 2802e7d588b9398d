// Puzzle files on disk for the tool: named by path, read and changed under the
// same lock the game takes, so that games may have the file open meanwhile.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "puzzletool/file_image.h"

namespace puzzles {

// The file's bytes, read under the lock shared with other readers (a game's
// change waits, and is waited for). Throws ToolError naming the file.
FileImage ReadPuzzleFile(const std::string& path);

// Appends each puzzle as the game's SAVE does (the record after the header's
// count, then the header counting it), all under one hold of the lock, and makes
// them durable before returning. A missing or empty file is first made a new
// puzzle file; when another program makes it first, that one is added to.
// Returns the number of the first puzzle added. Throws ToolError naming the file
// and saying what it holds: nothing is added when the count has no room for all,
// and a write that fails leaves the puzzles before it, counted by the header (a
// new file that never took its header is deleted).
int AppendPuzzles(const std::string& path, const std::vector<game::Record>& puzzles);

// Changes the header of an existing puzzle file under the lock, as the game's
// FILE does: the header as read now is given to `change` (which may refuse by
// throwing ToolError, and nothing is written), then written back whole and made
// durable. Throws ToolError naming the file when it is missing, not a puzzle
// file, or cannot be written.
void ChangeHeader(const std::string& path, const std::function<void(game::Record& header)>& change);

// Writes a new file holding exactly these bytes; an existing file is refused, and
// one that cannot be written whole is deleted.
void CreatePuzzleFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace puzzles
