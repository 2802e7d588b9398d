// A puzzle file as text and back: every byte of the file is in the text, so that
// import makes the identical file, and collections can be kept under version
// control and merged (a text's puzzle blocks may be appended to another's).
#pragma once
#include <cstdint>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "puzzletool/file_image.h"

namespace puzzles {

inline constexpr std::string_view kExportFormatLine = "QUILL-RIDDLE puzzles 1";

// The text of a puzzle file. A file without a puzzle-file header, or with more
// than kMaxBytesAfterRecords after its last puzzle, is refused (ToolError naming
// `name`, the file as messages show it).
std::string ExportText(const FileImage& image, const std::string& name);

// The bytes of the file a text describes. Typographic quotes, dashes and
// ellipses are first taken in their ASCII forms, said in one line on `notes`;
// then a warning on `notes` for each problem check would find in the file. A
// text that is not one is refused with a ToolError naming `name`, the line and
// the problem.
std::vector<std::uint8_t> ImportText(std::string_view text, const std::string& name,
                                     std::ostream& notes = std::cerr);

}  // namespace puzzles
