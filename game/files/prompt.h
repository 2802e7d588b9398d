// The one-line input field of row 25, and the rules a typed file id must meet.
#pragma once
#include <string>
#include <string_view>

#include "game/letter_case.h"
#include "game/state.h"

namespace game {

inline constexpr int kPromptLabelColor = 6;
inline constexpr int kPromptTextColor = 3;

// Draws "label [" and "]" on row 25 and returns what is typed up to Enter
// (0 to `length` characters of codes 32-126). Keys come as WaitForKey gives them.
// Leaves row 25 blank and colour 3 set.
std::string PromptLine(Game& g, std::string_view label, int length);
// The file id, padded to 14 and upper-cased: a colon only in second place,
// at most one dot, blanks only at the end, otherwise only the allowed set.
bool CheckFileName(std::string_view name);

}  // namespace game
