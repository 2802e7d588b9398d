// Breaking text into lines of a given width at word boundaries.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace builder {

struct Word {
    std::string text;
    std::size_t line;  // the source line it came from, for refusals
};

// Appends the blank-separated words of `text`.
void AppendWords(std::vector<Word>& words, std::string_view text, std::size_t line);

// Lines of at most `width` characters: the first begins with `lead`, the others with
// `hang` blanks. A word wider than a line starts a line and is broken across as
// many as it takes; BuildError only when an indent leaves no room at all.
std::vector<std::string> FillLines(const std::vector<Word>& words, int width, const std::string& lead, int hang);

// A paragraph filled to the width.
std::vector<std::string> FillParagraph(const std::vector<Word>& words, int width);

// An indented line kept as one line, or wrapped under its own text: under the text
// after a "- " or "* " bullet, else under its second column (after two blanks), else
// under its first character.
std::vector<std::string> WrapKeptLine(const std::string& text, std::size_t line, int width);

}  // namespace builder
