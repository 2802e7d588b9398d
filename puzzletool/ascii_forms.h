// Typographic characters of a UTF-8 text as the ASCII a puzzle can hold: curly
// quotes, primes, dashes, the ellipsis and no-break spaces, as word processors
// and web pages write them.
#pragma once
#include <iosfwd>
#include <string>
#include <string_view>

namespace puzzles {

struct AsciiForms {
    std::string text;
    int changed = 0;  // typographic characters replaced
};

// `text` with each typographic character in its ASCII form; every other byte as it is.
AsciiForms WithAsciiForms(std::string_view text);

// The one line that says on `notes` how many characters of `source` were
// replaced; nothing when none were.
void NoteAsciiForms(std::ostream& notes, const AsciiForms& forms, const std::string& source);

}  // namespace puzzles
