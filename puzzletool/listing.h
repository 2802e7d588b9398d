// The list command: every puzzle with its statistics, then the player table.
#pragma once
#include <string>

#include "puzzletool/file_image.h"

namespace puzzles {

// The puzzles the file holds whole (MissingRecords tells of those counted past its
// end). A ToolError for a file without a puzzle-file header; `name` is the file as
// messages show it.
std::string ListText(const FileImage& image, const std::string& name);

}  // namespace puzzles
