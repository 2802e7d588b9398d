/*
 * Prepares the title logo for the screen and works out the order in which its cells light up.
 * LogoLines turns each drawn line into code page 437 bytes, while RevealList expands the strokes,
 * then the details, into single cells. Both throw std::logic_error on layout data they cannot use.
 */
#include "game/title/logo.h"

#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "console/console.h"

namespace game {
namespace {

// The code page 437 bytes the logo is made of: the double-line box pieces, the
// square and the blank. Their drawn forms come from the platform's glyph table.
constexpr std::string_view kLogoCodes = " \xC9\xBB\xC8\xBC\xCD\xBA\xCB\xCA\xCC\xB9\xCE\xFE";

std::string ToCodePage(std::string_view drawn) {
    std::string out;
    while (!drawn.empty()) {
        const std::size_t before = out.size();
        for (char code : kLogoCodes) {
            std::string glyph;
            console::AppendCp437Glyph(glyph, static_cast<std::uint8_t>(code));
            if (!drawn.starts_with(glyph)) continue;
            out += code;
            drawn.remove_prefix(glyph.size());
            break;
        }
        // No growth means no code matched; without the throw the loop would never end, as nothing
        // was removed from the input.
        if (out.size() == before) throw std::logic_error("the logo holds a glyph it may not use");
    }
    return out;
}

struct Step {
    char toward;
    int rows, columns;
};
constexpr Step kSteps[] = {{'v', 1, 0}, {'^', -1, 0}, {'>', 0, 1}, {'<', 0, -1}};

void AppendStroke(std::vector<LogoCell>& cells, const Stroke& s) {
    for (const Step& step : kSteps) {
        if (step.toward != s.toward) continue;
        // The starting cell counts towards the length: row 2, column 5, '>' and length 3 give
        // columns 5, 6 and 7 of row 2.
        for (int i = 0; i < s.length; ++i) cells.push_back({s.row + i * step.rows, s.column + i * step.columns});
        return;
    }
    throw std::logic_error("a logo stroke goes nowhere");
}

}  // namespace

std::array<std::string, kLogoRows> LogoLines(const TitleLayout& t) {
    std::array<std::string, kLogoRows> lines;
    for (std::size_t i = 0; i < lines.size(); ++i) lines[i] = ToCodePage(t.logo[i]);
    return lines;
}

std::vector<LogoCell> RevealList(const TitleLayout& t) {
    std::vector<LogoCell> cells;
    for (const Stroke& s : t.strokes) AppendStroke(cells, s);
    for (const Stroke& s : t.details) AppendStroke(cells, s);
    return cells;
}

}  // namespace game
