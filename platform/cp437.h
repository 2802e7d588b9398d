// Code page 437 bytes as Unicode glyphs, control codes shown as the PC shows them.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

char32_t Cp437ToUnicode(std::uint8_t ch);
// Appends the UTF-8 form of the glyph of `ch` to `out`.
void AppendCp437Glyph(std::string& out, std::uint8_t ch);
void AppendUtf8(std::string& out, char32_t cp);

// A glyph as a terminal whose character set is not UTF-8 draws it: from the
// terminal's line-drawing set where that has the glyph, else as ASCII.
struct NarrowGlyph {
    char ascii;  // the nearest ASCII character
    char acs;    // the glyph's VT100 line-drawing key ('q' a horizontal line); 0: none
};
NarrowGlyph Cp437NarrowGlyph(std::uint8_t ch);

// A terminal's line-drawing set, from terminfo's smacs, rmacs and acsc. Without
// `enter` and `exit` the set is empty and every glyph is drawn as ASCII.
struct LineDrawing {
    std::string enter, exit;
    std::array<char, 128> drawnAs{};  // VT100 key -> the byte drawing it in the set; 0: none
};
LineDrawing MakeLineDrawing(std::string_view acsPairs, std::string_view enter, std::string_view exit);

}  // namespace platform
