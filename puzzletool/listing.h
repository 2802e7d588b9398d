// The list command: every puzzle with its statistics, then the player table.
#pragma once
#include <string>

#include "puzzletool/file_image.h"

namespace puzzles {

// A ToolError for a file without a puzzle-file header.
std::string ListText(const FileImage& image, const std::string& name);

}  // namespace puzzles
