// The code of a shared link, the part after "#puzzle=": base64url without padding
// of a check (eight small hex digits, the CRC-32 of what follows) and a text. What
// the text says is the shared puzzle's own business (game/files/shared_puzzle.h).
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace game {

// The code of a link carrying `text` ("K" and the key, or "C"; then the lines,
// each after a line feed): the check put before it, in base64url. What Share
// writes, and tests and fuzzing make links with.
std::string SharedPuzzleCode(std::string_view text);

// The text a code carries, or none when the code is cut short or changed (its
// digits or its check do not hold). A text that starts with "K" or "C" has no
// check: a link made before there was one.
std::optional<std::string> LinkCodeText(std::string_view code);

}  // namespace game
