// The hand-written document source: its title, group headings, topics and their lines.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace builder {

// Why a source is refused: the source line to blame (1-based; 0 for none) and the problem.
struct BuildError {
    std::size_t line = 0;
    std::string problem;
};

// How much of an offending text a refusal quotes: enough to find it, while a
// long line or URL still leaves the message one readable line.
inline constexpr std::size_t kMostQuotedCharacters = 60;

// Code page 437 text as a refusal quotes it: in double quotes and UTF-8, cut
// after kMostQuotedCharacters with "..." after the closing quote.
std::string Quoted(std::string_view text);

enum class LineKind {
    Paragraph,  // starts with a non-blank: filled with its neighbours to the width
    Kept,       // starts with a blank: stays one line, wrapped under itself if too long
    Highlight,  // ends with "~": the viewer shows it in the topic colour
    Empty,
    PageBreak,  // "---" or a lone form feed
};

// Text is in code page 437, trailing blanks dropped; a Highlight line without its "~".
struct BodyLine {
    LineKind kind;
    std::size_t line;
    std::string text;
};

// A group heading (shown in the contents only) or a topic with its text.
struct SourceItem {
    bool group = false;
    std::size_t line = 0;
    std::string heading;
    std::vector<BodyLine> body;  // topics only
};

struct Source {
    std::size_t titleLine = 0;
    std::string title;
    std::vector<SourceItem> items;
    std::size_t lineCount = 0;
};

// The longest UTF-8 form of a character the source may hold: every code page 437
// glyph lies in the Basic Multilingual Plane.
inline constexpr std::size_t kMostBytesPerCharacter = 3;

// Reads UTF-8 source text; throws BuildError for what cannot make a document.
Source ParseSource(std::string_view text);

}  // namespace builder
