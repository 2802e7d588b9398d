// The title screen's content and places, one table per Edition: the logo drawing
// with the strokes that light it, the credits, the sample cryptogram and its solution.
#pragma once
#include <array>
#include <span>
#include <string_view>


namespace game {

// A straight run of logo cells lit one after another: from (row, column) of the
// logo, `length` cells toward 'v' (down), '^' (up), '>' (right) or '<' (left).
struct Stroke {
    int row, column;
    char toward;
    int length;
};

struct TextAt {
    int row, column;
    std::string_view text;
};

inline constexpr int kLogoRows = 8;

struct TitleLayout {
    // The logo as it looks, one text per logo row. Box-drawing glyphs and blanks only;
    // the game turns them into code page 437 when it starts.
    std::array<std::string_view, kLogoRows> logo;
    int logoWidth;                    // characters of each logo line
    int logoColumn;                   // screen column of the logo's first column; rows 4 to 11
    std::span<const Stroke> strokes;  // letter by letter, left to right
    std::span<const Stroke> details;  // lit after every letter
    std::span<const TextAt> credits;  // two credit lines, then the notice (on 40 columns in two parts)
    int sampleRow, sampleColumn;      // the cryptogram; its solution stands on the row above
    std::string_view sampleCryptogram;
    std::string_view samplePlain;     // pair i: samplePlain[i] stands for sampleCipher[i]
    std::string_view sampleCipher;
    int promptRow, promptColumn;
    // How the lines are written, which moves the cursor on differently: after each
    // logo line its tail, or (ending) the start of the next row; each credit line
    // ending, or not.
    std::string_view logoTail;
    bool logoLinesEnd;
    bool creditLinesEnd;
};

inline constexpr std::string_view kTitlePrompt = "PRESS ANY KEY TO CONTINUE (F1 FOR DEMO)";

// Q, U, I, L, L, then R, I, D, D, L, E: each letter's strokes in the order a pen
// would draw them. The tail of the Q and the hyphen come last.
inline constexpr Stroke kStrokes80[] = {
    {3, 2, 'v', 4},  {6, 3, '>', 1},  {6, 5, '^', 3},  {3, 5, '<', 3},                   // Q
    {3, 7, 'v', 4},  {6, 8, '>', 3},  {5, 10, '^', 3},                                  // U
    {3, 13, 'v', 4},                                                                    // I
    {3, 16, 'v', 4}, {6, 17, '>', 2},                                                   // L
    {3, 20, 'v', 4}, {6, 21, '>', 2},                                                   // L
    {3, 27, 'v', 4}, {3, 28, '>', 3}, {4, 30, 'v', 1}, {4, 29, '<', 2}, {5, 29, '>', 2},
    {6, 30, 'v', 1},                                                                    // R
    {3, 33, 'v', 4},                                                                    // I
    {3, 36, 'v', 4}, {3, 37, '>', 2}, {4, 38, 'v', 3}, {6, 37, '<', 1},                 // D
    {3, 40, 'v', 4}, {3, 41, '>', 2}, {4, 42, 'v', 3}, {6, 41, '<', 1},                 // D
    {3, 44, 'v', 4}, {6, 45, '>', 2},                                                   // L
    {3, 48, 'v', 4}, {3, 49, '>', 2}, {4, 49, '>', 1}, {6, 49, '>', 2},                 // E
};
inline constexpr Stroke kDetails80[] = {{6, 4, '>', 1}, {5, 24, '>', 2}};

inline constexpr TextAt kCredits80[] = {
    {12, 21, "QUILL-RIDDLE, the cryptogram puzzle game"},
    {13, 31, "The 80-Column Edition"},
    {15, 16, "Copyright (C) 2026 QUILL-RIDDLE project contributors"},
};

inline constexpr TitleLayout kTitle80 = {
    {{
        "                                                  ",
        "                                                  ",
        " ╔══╗ ║  ║  ║  ║   ║      ╔══╗  ║  ╦═╗ ╦═╗ ║   ╔══",
        " ║  ║ ║  ║  ║  ║   ║      ╠═╦╝  ║  ║ ║ ║ ║ ║   ╠═ ",
        " ║  ║ ║  ║  ║  ║   ║   ══ ║ ╚╗  ║  ║ ║ ║ ║ ║   ║  ",
        " ╚═╬╝ ╚══╝  ║  ╚══ ╚══    ║  ║  ║  ╩═╝ ╩═╝ ╚══ ╚══",
        "                                                  ",
        "                                                  ",
    }},
    50,
    16,
    kStrokes80,
    kDetails80,
    kCredits80,
    19,
    16,
    // A QUILL WRITES EACH LETTER AS ANOTHER ONE TO SOLVE
    "J VCZXX ULZRHD HJWT XHRRHL JD JQARTHL AQH RA DAXBH",
    "ETALOKRSIHFNQUWGCV",
    "HRJXANLDZTYQVCUOWB",
    23,
    20,
    "    ",
    false,
    true,
};

// Two lines: QUILL- over RIDDLE.
inline constexpr Stroke kStrokes40[] = {
    {1, 8, 'v', 3},  {3, 10, '^', 2}, {1, 10, '<', 2},                                  // Q
    {1, 13, 'v', 3}, {3, 14, '>', 2}, {2, 15, '^', 2},                                  // U
    {1, 18, 'v', 3},                                                                    // I
    {1, 21, 'v', 3}, {3, 22, '>', 2},                                                   // L
    {1, 26, 'v', 3}, {3, 27, '>', 2},                                                   // L
    {5, 7, 'v', 3},  {5, 8, '>', 2},  {6, 9, 'v', 1},  {6, 8, '<', 1},  {7, 8, '>', 2}, // R
    {5, 12, 'v', 3},                                                                    // I
    {5, 15, 'v', 3}, {5, 16, '>', 2}, {6, 17, 'v', 2}, {7, 16, '<', 1},                 // D
    {5, 20, 'v', 3}, {5, 21, '>', 2}, {6, 22, 'v', 2}, {7, 21, '<', 1},                 // D
    {5, 25, 'v', 3}, {7, 26, '>', 2},                                                   // L
    {5, 30, 'v', 3}, {5, 31, '>', 2}, {6, 31, '>', 1}, {7, 31, '>', 2},                 // E
};
inline constexpr Stroke kDetails40[] = {{3, 9, '>', 1}, {2, 30, '>', 1}};

inline constexpr TextAt kCredits40[] = {
    {12, 3, "QUILL-RIDDLE, the cryptogram game"},
    {13, 11, "The 40-Column Edition"},
    {15, 15, "Copyright (C) 2026"},
    {16, 3, "QUILL-RIDDLE project contributors"},
};

inline constexpr TitleLayout kTitle40 = {
    {{
        "       ╔═╗  ║ ║  ║  ║    ║            ",
        "       ║ ║  ║ ║  ║  ║    ║   ═        ",
        "       ╚╬╝  ╚═╝  ║  ╚══  ╚══          ",
        "                                      ",
        "      ╔═╗  ║  ╦═╗  ╦═╗  ║    ╔══      ",
        "      ╠╦╝  ║  ║ ║  ║ ║  ║    ╠═       ",
        "      ║╚╗  ║  ╩═╝  ╩═╝  ╚══  ╚══      ",
        "                                      ",
    }},
    38,
    2,
    kStrokes40,
    kDetails40,
    kCredits40,
    20,
    8,
    // QUICK WITS SOLVE A RIDDLE
    "PSALW XAGF FBCQM N VAKKCM",
    "ISLEDHQUCKGWTOVMAR",
    "AFCMKTPSLWDXGBQENV",
    23,
    1,
    "",
    true,
    false,
};

}  // namespace game
