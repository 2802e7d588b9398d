// Code page 437 bytes as Unicode glyphs, control codes shown as the PC shows them.
#pragma once
#include <cstdint>
#include <string>

namespace platform {

char32_t Cp437ToUnicode(std::uint8_t ch);
// Appends the UTF-8 form of the glyph of `ch` to `out`.
void AppendCp437Glyph(std::string& out, std::uint8_t ch);
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace platform
