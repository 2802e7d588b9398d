#include "game/title/logo.h"

#include <stdexcept>
#include <string_view>

namespace game {
namespace {

struct Glyph {
    std::string_view drawn;  // UTF-8, as the drawing shows it
    char code;               // code page 437
};

// The double-line box pieces and the square: all the logo is made of.
constexpr Glyph kLogoGlyphs[] = {
    {" ", ' '},      {"╔", '\xC9'}, {"╗", '\xBB'}, {"╚", '\xC8'}, {"╝", '\xBC'}, {"═", '\xCD'},
    {"║", '\xBA'}, {"╦", '\xCB'}, {"╩", '\xCA'}, {"╠", '\xCC'}, {"╣", '\xB9'}, {"╬", '\xCE'},
    {"■", '\xFE'},
};

std::string ToCodePage(std::string_view drawn) {
    std::string out;
    while (!drawn.empty()) {
        bool found = false;
        for (const Glyph& g : kLogoGlyphs) {
            if (drawn.starts_with(g.drawn)) {
                out += g.code;
                drawn.remove_prefix(g.drawn.size());
                found = true;
                break;
            }
        }
        if (!found) throw std::logic_error("the logo holds a glyph it may not use");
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
