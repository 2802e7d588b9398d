// The two Editions differ only in these constants and texts: each program picks
// its Edition when it starts, and the game reads the layout from it.
#pragma once
#include <array>
#include <string_view>

#include "game/solve_layout.h"
#include "game/title_layout.h"

namespace game {

struct LegendRow {
    std::string_view composeLeft, keyNames, composeRight, solveLeft, solveRight;
};

struct FrameLayout {
    int width;
    int dividerColumn;
    int legendLeftColumn, legendKeyColumn, legendRightColumn;
    int legendLeftWidth, legendRightWidth;   // blanks that stand for a label not offered
    int readBlankWidth;                      // blanks in place of the READ label in compose mode
    std::string_view composeTitle;           // between the two bars of row 3
    std::string_view fullAlphabetLine;
    int titleDelay;
    std::string_view demoScriptName;
    std::array<LegendRow, 5> legend;         // rows 19 to 23
};

inline constexpr FrameLayout kFrame80 = {
    80, 40, 6, 15, 26, 9, 9, 10,
    "                        ENTER MESSAGE OR CRYPTOGRAM                           ",
    " A B C D E F G H I J K L M N O P Q R S T U V W X Y Z",
    800, "DEMO.DAT",
    {{
        {"         ", "  F1   F2  ", "<- EXIT", "  HINT ->", "<- QUIT"},
        {"ENCODE ->", "  F3   F4  ", "<- FILE", "ANSWER ->", "       "},
        {" SOLVE ->", "  F5   F6  ", "       ", " SOUND ->", "<- SAVE"},
        {" CLEAR ->", "  F7   F8  ", "<- READ", " CLEAR ->", "       "},
        {"         ", "  F9  F10  ", "", " PRINT ->", "<- EDIT"},
    }},
};

inline constexpr FrameLayout kFrame40 = {
    40, 20, 1, 7, 15, 6, 4, 4,
    "     ENTER MESSAGE OR CRYPTOGRAM      ",
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
    1000, "DEMO40.DAT",
    {{
        {"      ", " F1  F2 ", "EXIT", "  HINT", "QUIT"},
        {"ENCODE", " F3  F4 ", "FILE", "ANSWER", "    "},
        {" SOLVE", " F5  F6 ", "    ", " SOUND", "SAVE"},
        {" CLEAR", " F7  F8 ", "READ", " CLEAR", "    "},
        {"      ", " F9 F10 ", "", " PRINT", "EDIT"},
    }},
};

// The puzzle file's status block right of the divider: labels from `labelColumn`
// on rows 19 to 22, and the columns where their values stand.
struct StatusLayout {
    int labelColumn;
    std::string_view fileLabel, puzzleLabel, recordLabel, averageLabel;
    int fileNameColumn, puzzleNumberColumn, puzzleCountColumn;
    int bestTimeColumn, bestInitialsColumn, averageColumn;
    int fileLineBlanks;  // blanks that clear the FILE line
};

inline constexpr StatusLayout kStatus80 = {
    48, "FILE    -> ", "PUZZLE  ->       of    ", "RECORD  ->       by    ", "AVERAGE ->             ",
    59, 60, 68, 59, 68, 59, 25,
};

inline constexpr StatusLayout kStatus40 = {
    22, "FILE ", "PUZZLE     of", "RECORD        -    ", "AVERAGE            ",
    27, 29, 36, 30, 38, 30, 19,
};

// No screen of either Edition draws on row 24: the legend and the status block
// end on row 23 and messages stand on row 25. A display of 24 rows (a terminal's
// usual size) shows every screen without it.
inline constexpr int kSpareRow = 24;

struct Edition {
    FrameLayout frame;
    StatusLayout status;
    SolveLayout solve;
    TitleLayout title;
    std::string_view programName;
    std::string_view summary;  // the program's one line in --help
    int Width() const { return frame.width; }
};

inline constexpr Edition kEdition80 = {kFrame80, kStatus80, kSolve80, kTitle80, "quillriddle",
                                       "QUILL-RIDDLE, the cryptogram puzzle game (80-column Edition)."};
inline constexpr Edition kEdition40 = {kFrame40, kStatus40, kSolve40, kTitle40, "quillriddle40",
                                       "QUILL-RIDDLE, the cryptogram puzzle game (40-column Edition)."};

static_assert(kFrame80.composeTitle.size() == 78 && kFrame40.composeTitle.size() == 38);
// The label and the letter line fill row 17 between its bars without overlap.
static_assert(kSolve80.unusedColumn + kFrame80.fullAlphabetLine.size() <= 80);
static_assert(kSolve40.unusedColumn + kFrame40.fullAlphabetLine.size() <= 40);

}  // namespace game
