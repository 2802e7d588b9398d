#include "platform/cp437.h"

#include <array>

namespace platform {
namespace {

// 0x00-0x1F: the PC's glyphs for control codes (0 shown as a blank).
constexpr std::array<char16_t, 32> kLow = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

// 0x80-0xFF.
constexpr std::array<char16_t, 128> kHigh = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// The same bytes for a terminal without UTF-8, sixteen to a row: the nearest
// ASCII character, and the VT100 line-drawing key (blank: none). Double lines
// have no line-drawing form of their own and are drawn single.
constexpr std::string_view kNarrowAscii =
    " oo****o#o#*****"  // 0x00: faces, suits, bullets, signs
    "><|!PS-|^v><L-^v"  // 0x10: triangles, arrows, marks
    "CueaaaaceeeiiiAA"  // 0x80: accented letters
    "EaAooouuyOUcLYPf"  // 0x90: accented letters, currencies
    "aiounNao?--%%!<>"  // 0xA0: accented letters, signs, fractions, quotes
    "###|++++++|+++++"  // 0xB0: shades, box drawing
    "++++-++++++++=++"  // 0xC0: box drawing
    "+++++++++++#####"  // 0xD0: box drawing, blocks
    "aBGpSsutFOOd8fen"  // 0xE0: Greek letters, infinity, intersection
    "=+><||/~o..vn2# "; // 0xF0: maths signs, degree, dots, square, no-break space
constexpr std::string_view kNarrowAcs =
    "    `  ~        "  // 0x00: diamond, bullet
    "+,      -.+,    "  // 0x10: arrows
    "                "  // 0x80
    "            }   "  // 0x90: pound sign
    "                "  // 0xA0
    "aaaxuuukkuxkjjjk"  // 0xB0
    "mvwtqnttmlvwtqnv"  // 0xC0
    "vwwmmllnnjl0    "  // 0xD0: the full block
    "   {            "  // 0xE0: pi
    " gzy    f~~     "; // 0xF0: plus-minus, greater-equal, less-equal, degree, dots
static_assert(kNarrowAscii.size() == 160 && kNarrowAcs.size() == 160);

// The row of the narrow tables that holds `ch` (the printable ASCII has none).
std::size_t NarrowIndex(std::uint8_t ch) { return ch < 0x20 ? ch : ch - 0x80u + 0x20u; }

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t ch) {
    if (ch < 0x20) return kLow[ch];
    if (ch == 0x7F) return 0x2302;
    if (ch < 0x80) return ch;
    return kHigh[ch - 0x80];
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void AppendCp437Glyph(std::string& out, std::uint8_t ch) { AppendUtf8(out, Cp437ToUnicode(ch)); }

NarrowGlyph Cp437NarrowGlyph(std::uint8_t ch) {
    if (ch == 0x7F) return {'^', 0};  // the house
    if (ch >= 0x20 && ch < 0x80) return {static_cast<char>(ch), 0};
    const std::size_t i = NarrowIndex(ch);
    return {kNarrowAscii[i], kNarrowAcs[i] == ' ' ? '\0' : kNarrowAcs[i]};
}

LineDrawing MakeLineDrawing(std::string_view acsPairs, std::string_view enter, std::string_view exit) {
    LineDrawing set;
    if (enter.empty() || exit.empty()) return set;
    set.enter = enter;
    set.exit = exit;
    for (std::size_t i = 0; i + 1 < acsPairs.size(); i += 2) {
        // Only printable ASCII: some entries draw from a PC font's 8-bit and control
        // bytes, which another terminal would take for UTF-8 or act on.
        const auto key = static_cast<unsigned char>(acsPairs[i]);
        const auto drawn = static_cast<unsigned char>(acsPairs[i + 1]);
        if (key < set.drawnAs.size() && drawn >= 0x20 && drawn < 0x7F) set.drawnAs[key] = acsPairs[i + 1];
    }
    return set;
}

}  // namespace platform
