// The texts and places of solve mode, one table per Edition.
#pragma once
#include <array>
#include <string_view>


namespace game {

// The clock and its label share the legend's last row, right of the divider.
inline constexpr int kClockRow = 23;

enum class Banner { AnswerShown, SomeHints, OneHint, NoHints };

struct SolveLayout {
    std::string_view title;         // row 3 between the two bars
    std::string_view unusedLabel;   // row 17 after the left bar
    int unusedColumn;               // first column of the UnusedLetters line
    std::string_view clockLabel;
    int clockLabelColumn;
    int clockColumn;                // the five characters of the clock value
    std::array<std::string_view, 4> banners;  // by Banner, row 3 from column 2
    int hintCountColumn;            // " 2 " stands here in the SomeHints banner
};

inline constexpr SolveLayout kSolve80 = {
    "                        ENTER SOLUTION OVER CRYPTOGRAM                        ",
    "    UNUSED LETTERS -> ",
    24,
    "TIME    ->",
    48,
    59,
    {{
        "************************** WHY NOT TRY ANOTHER ONE? **************************",
        "***************************** SOLVED WITH   HINTS ****************************",
        "***************************** SOLVED WITH 1 HINT *****************************",
        "**************************** SOLVED WITH NO HINTS ****************************",
    }},
    43,
};

inline constexpr SolveLayout kSolve40 = {
    "    TYPE SOLUTION OVER CRYPTOGRAM     ",
    "  UNUSED->",
    12,
    "TIME",
    22,
    30,
    {{
        "****** WHY NOT TRY ANOTHER ONE? ******",
        "********* SOLVED WITH   HINTS ********",
        "********* SOLVED WITH 1 HINT *********",
        "******** SOLVED WITH NO HINTS ********",
    }},
    23,
};

constexpr bool BannersFit(const SolveLayout& l, std::size_t width) {
    for (auto b : l.banners)
        if (b.size() != width) return false;
    return l.title.size() == width;
}
static_assert(BannersFit(kSolve80, 78) && BannersFit(kSolve40, 38));
// The label and the letter line fill row 17 between its bars without overlap.
static_assert(1 + kSolve80.unusedLabel.size() + 1 == kSolve80.unusedColumn);
static_assert(1 + kSolve40.unusedLabel.size() + 1 == kSolve40.unusedColumn);

}  // namespace game
