// The check command: what in a puzzle file the game cannot use as it should.
#pragma once
#include <string>
#include <vector>

#include "puzzletool/file_image.h"

namespace puzzles {

// One text per problem, without the file's name; none for a sound file.
std::vector<std::string> CheckProblems(const FileImage& image);

}  // namespace puzzles
