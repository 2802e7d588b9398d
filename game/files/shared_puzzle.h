// A puzzle carried in a link (--puzzle): its plain text with its key, or a
// cryptogram alone; the game starts straight in solve mode on it. The code's
// encoding is game/link_code.h.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "game/link_code.h"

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

}  // namespace game
