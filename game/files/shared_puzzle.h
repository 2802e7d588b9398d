// A puzzle carried in a link (--puzzle): its plain text with its key, or a
// cryptogram alone; the game starts straight in solve mode on it.
#pragma once
#include <array>
#include <string>
#include <string_view>

namespace game {

struct SharedPuzzle {
    std::array<std::string, 4> lines;  // the message lines, each at most the Edition's width
    std::string key;                   // the CipherKey of a plain text; empty for a cryptogram alone
};

// The code is what follows "#puzzle=" in a link; a whole link or its fragment is
// taken too. The code is base64url of: a check of eight small hex digits (the
// CRC-32 of all that follows it), then "K" and the 26 letters of the key, or "C"
// alone; then, each after a line feed, up to four lines of at most `width`
// characters. A code without the check (the first links made) is still taken.
// A key that leaves a letter standing for itself is refused: that letter could
// never be placed. Returns the reason a code is refused, or an empty text when
// `out` holds the puzzle.
std::string DecodeSharedPuzzle(std::string_view link, int width, SharedPuzzle& out);

// The code of a link carrying `text` ("K" and the key, or "C"; then the lines,
// each after a line feed): the check put before it, in base64url without
// padding. What the page's Share writes, and tests and fuzzing make links with.
std::string SharedPuzzleCode(std::string_view text);

}  // namespace game
