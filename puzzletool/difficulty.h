// How hard a cryptogram is to solve, from its plain text: the more different
// letters there are to find for each letter of text, the fewer patterns give
// each one away; and a letter that is rare in English counts double, since
// guessing it from the shapes of common words fails.
#pragma once
#include <string_view>

namespace puzzles {

// The distinct letters of the text, weighted 1 for the twelve commonest letters
// of English (E T A O I N S H R D L U) and 2 for the others, divided by the
// number of letters in the text. A long text that repeats its letters scores
// low; a short one with rare letters high. A text with no letter scores 0.
double Difficulty(std::string_view text);

}  // namespace puzzles
