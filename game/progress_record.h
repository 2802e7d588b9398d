// The bytes of a kept puzzle in progress: the whole board and which puzzle it is,
// with a mark, a version, a length and a checksum, so that a file cut short,
// damaged or written by another version is told and never taken for a puzzle.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "game/crc32.h"  // the check of the bytes after the head

#include "game/board.h"
#include "game/edition.h"

namespace game {

struct KeptPuzzle {
    // A puzzle READ from a puzzle file: the file's full path, the player's
    // initials and the record READ gave; otherwise the board alone (ENCODE, a
    // typed cryptogram, a link).
    bool fromFile = false;
    std::string fileIdentity;
    std::string initials;
    int record = 0;

    Board board;  // every line of the board, as solve mode left it
    BoardPlace cursor;
    std::string cipherKey;
    bool keyKnown = false;
    bool hiddenLetters = false;
    int hintCount = 0;
    int elapsedSeconds = -1;
};

inline constexpr std::uint8_t kKeptVersion = 1;

enum class KeptParse { Taken, Damaged, OtherVersion };

std::string SerializeKept(const KeptPuzzle& k);
// Takes the bytes only when they are whole, of this version, and a board the
// Edition `ed` can show: every line of its width, letters where letters go.
KeptParse ParseKept(std::string_view bytes, const Edition& ed, KeptPuzzle& out);

}  // namespace game
