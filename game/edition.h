// The two Editions differ only in these constants and texts; the build picks one.
#pragma once
#include <array>
#include <string_view>

#ifndef QR_COLUMNS
#error "QR_COLUMNS (80 or 40) selects the Edition"
#endif

namespace game {

struct LegendRow {
    std::string_view composeLeft, keyNames, composeRight, solveLeft, solveRight;
};

struct EditionLayout {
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

inline constexpr EditionLayout kEdition80 = {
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

inline constexpr EditionLayout kEdition40 = {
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

static_assert(QR_COLUMNS == 80 || QR_COLUMNS == 40, "QR_COLUMNS must be 80 or 40");
inline constexpr const EditionLayout& kEdition = QR_COLUMNS == 80 ? kEdition80 : kEdition40;
inline constexpr const StatusLayout& kStatus = QR_COLUMNS == 80 ? kStatus80 : kStatus40;
inline constexpr int W = kEdition.width;

static_assert(kEdition80.composeTitle.size() == 78 && kEdition40.composeTitle.size() == 38);

}  // namespace game
