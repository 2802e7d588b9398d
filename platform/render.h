// The bytes that turn what a terminal shows into a new screen: one frame,
// only the cells that differ. Pure: no terminal, no state beyond the arguments.
#pragma once
#include <cstdint>
#include <string>

#include "platform/screen.h"

namespace platform {

enum class ColorMode : std::uint8_t {
    Sixteen,     // SGR 30-37/90-97 and 40-47
    TrueColor,   // the VGA palette as 24-bit RGB
    Monochrome,  // as a monochrome PC adapter shows attributes: bold, underline, reverse
};

struct RenderOptions {
    ColorMode color = ColorMode::Sixteen;
    bool doubleWidth = false;   // every row double width (DECDWL)
    bool linuxConsole = false;  // cursor shape by `CSI ?Nc` instead of DECSCUSR
};

// Appends one frame to `out`. `shown` is what the terminal shows now, or null
// when that is unknown (start, resize, resume): then the whole screen is drawn.
// Nothing is appended when `shown` already equals `next`.
// Attribute bit 7 (blink) is ignored: cells are drawn steady on their background 0-7.
void AppendFrame(std::string& out, const Screen* shown, const Screen& next, const RenderOptions& o);

// The SGR sequence (`CSI 0;...m`) for an attribute byte.
std::string AttributeSgr(std::uint8_t attr, ColorMode mode);

}  // namespace platform
