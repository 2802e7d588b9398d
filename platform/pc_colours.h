// The PC's sixteen colours and how a monochrome adapter shows an attribute:
// the one table every way of drawing the grid uses.
#pragma once
#include <cstdint>

namespace platform {

struct Rgb {
    std::uint8_t r, g, b;
};

// The VGA palette: PC colour 0-15 -> RGB.
Rgb VgaColour(int index);

// How a monochrome adapter draws an attribute.
enum MonoBits : unsigned { kBold = 1, kUnderline = 2, kReverse = 4, kBlank = 8 };
unsigned MonoLook(std::uint8_t attr);

}  // namespace platform
