// The check command: what in a puzzle file the game cannot use as it should.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "puzzletool/file_image.h"

namespace puzzles {

// One text per problem, without the file's name; none for a sound file.
std::vector<std::string> CheckProblems(const FileImage& image);

// What a write that did not finish leaves and the next write reuses: bytes past
// the records the header counts (a whole record whose header was never written,
// or part of one). Every counted puzzle is whole, so it is a note, no problem.
std::optional<std::string> UncountedTail(const FileImage& image);

// The problem of a file whose header counts records past its end (the game would
// give them as blank puzzles); nothing when the file holds all it counts.
std::optional<std::string> MissingRecords(const FileImage& image);

}  // namespace puzzles
