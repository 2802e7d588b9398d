// The PC's sixteen colours and how a monochrome adapter shows an attribute:
// the one table every way of drawing the grid uses. Inline, since the renderer
// asks for it for every cell of every frame.
#pragma once
#include <array>
#include <cstdint>

namespace platform {

struct Rgb {
    std::uint8_t r, g, b;
};

// The VGA palette: PC colour 0-15 -> RGB.
inline constexpr std::array<Rgb, 16> kVgaPalette = {{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};

constexpr Rgb VgaColour(unsigned index) { return kVgaPalette[index & 15u]; }

// How a monochrome adapter draws an attribute.
enum MonoBits : unsigned { kBold = 1, kUnderline = 2, kReverse = 4, kBlank = 8 };

constexpr unsigned MonoLook(unsigned attr) {
    const unsigned fg = attr & 0x0Fu, bg = (attr >> 4) & 0x07u;
    if (fg == bg) return kBlank;
    const unsigned bold = (fg & 8u) ? unsigned{kBold} : 0u;
    if ((fg & 7u) == 0 && bg == 7) return kReverse | bold;
    if ((fg & 7u) == 1 && bg == 0) return kUnderline | bold;
    return bold;
}

}  // namespace platform
