// `link`: a puzzle of a file as the code of a shared link, and the command lines
// that start the games on it.
#pragma once
#include <string>

#include "puzzletool/file_image.h"

namespace puzzles {

// What `link` prints for puzzle `number` (from 1) of the file: the code (its
// plain text and key, or its cryptogram alone when the puzzle has no usable
// key), then one line `PROGRAM --puzzle CODE` for each game whose width shows
// it. Throws ToolError: status 2 for a number outside the file, 1 for a puzzle
// that no link can carry (a damaged record).
std::string LinkText(const FileImage& image, const std::string& name, int number);

}  // namespace puzzles
