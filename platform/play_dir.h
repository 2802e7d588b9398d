// The player's own directory for puzzle files, ready with the starter files
// the first time, so that a newcomer has puzzles to open at once.
#pragma once
#include <span>
#include <string>
#include <string_view>

namespace platform {

// The programs' directory below an XDG base directory: $VARIABLE/quillriddle, or
// HOME/belowHome/quillriddle when the variable is unset, empty or relative (as
// the XDG rules say). Empty when HOME is unset or empty.
std::string XdgDirectory(const char* variable, std::string_view belowHome);

// mkdir -p, each new directory private to the user: what went wrong, or empty.
std::string MakeDirectories(const std::string& dir);

// $XDG_DATA_HOME/quillriddle, or ~/.local/share/quillriddle when XDG_DATA_HOME
// is unset, empty or relative (as the XDG rules say). Empty when HOME is unset
// or empty.
std::string PlayDirectory();

// Why the play directory cannot be had: XDG_DATA_HOME does not name a full path,
// and HOME is unset, empty or not an existing directory. Empty when it can.
std::string PlayDirectoryProblem();

// Makes `dir` when missing (missing parents too, private to the user) and copies
// into it each of `starters` from the shipped data unless it already holds that
// name in any letter case. Returns what went wrong, empty when nothing did; a
// starter that is not shipped is named in `unshipped`.
std::string FillPlayDirectory(const std::string& dir, std::span<const std::string_view> starters,
                              std::string& unshipped);

// FillPlayDirectory, then `dir` made the current directory. A starter that is
// not shipped, and so not in `dir`, is told in `notice` (for standard error):
// the directory is not left without puzzles in silence.
std::string EnterPlayDirectory(const std::string& dir, std::span<const std::string_view> starters,
                               std::string& notice);

// Where the game's FILE opens the typed file id `typed`: the current directory
// when it holds that name (in any letter case); otherwise the play directory
// when that is another directory and holds the name, or when the name is one of
// `starters` (the play directory is then made and filled as --play-dir does),
// so that QUOTES opens wherever the game was started. Else the current
// directory, where a new file is made. No starters: the current directory.
std::string PuzzleFileDirectory(std::string_view typed, std::span<const std::string_view> starters);

}  // namespace platform
