// The title logo: its drawing as code page 437 lines, and the order its cells light up.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "game/title_layout.h"

namespace game {

struct LogoCell {
    int row, column;  // within the logo, from 1
    friend constexpr bool operator==(const LogoCell&, const LogoCell&) = default;
};

// The eight logo lines, each logoWidth code page 437 characters.
// Throws std::logic_error on a glyph the logo may not use.
std::array<std::string, kLogoRows> LogoLines(const TitleLayout& t);
// Every cell of the strokes, then of the details, in lighting order.
std::vector<LogoCell> RevealList(const TitleLayout& t);

}  // namespace game
