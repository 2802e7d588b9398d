// Puzzles from a plain text: one per paragraph, in capitals, wrapped at word
// boundaries into the four message lines.
#pragma once
#include <array>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "game/files/puzzle_format.h"

namespace puzzles {

inline constexpr int kMessageLines = 4;
inline constexpr int kNarrowWidth = 40;  // both Editions show the whole line
inline constexpr int kWideWidth = 80;
inline constexpr int kTitleWidth = 30;

struct TextPuzzle {
    std::string title;
    std::array<std::string, kMessageLines> lines;  // without padding
    int sourceLine = 0;                             // where the paragraph starts
};

struct LayoutOptions {
    int width = kNarrowWidth;
    bool titled = false;  // the first line of each paragraph is its title
    std::string title;    // otherwise every puzzle's title
};

// The paragraphs of `text` (runs of lines that are not blank) as puzzles, its
// typographic quotes, dashes and ellipses first taken in their ASCII forms (said
// in one line on `notes`). A paragraph that cannot be a puzzle is refused with a
// ToolError naming `name`, the line and the reason; nothing is returned then.
std::vector<TextPuzzle> PuzzlesFromText(std::string_view text, const LayoutOptions& options,
                                        const std::string& name, std::ostream& notes = std::cerr);

// Whether the game can hold this character in a message line: the blank, the
// capitals and the codes 33 to 64 (digits and punctuation).
bool IsMessageCharacter(unsigned char c);
// Whether the game's prompt can take it (a title, initials): codes 32 to 126.
using game::IsPromptCharacter;

// The message as one text: its lines without trailing blanks, joined by a blank.
std::string JoinedMessage(const std::array<std::string, kMessageLines>& lines);

}  // namespace puzzles
