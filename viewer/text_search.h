// Finding text from the text view: the field on row 25, and the search itself, which
// reads on through the rest of the open volume and the volumes after it.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "viewer/viewer_state.h"

namespace viewer {

// The longest text the field takes.
inline constexpr std::size_t kSearchFieldLength = 32;

// Asks for the text on row 25 with the cursor shown. Empty when Esc cancels or Enter
// is pressed on an empty field.
std::optional<std::string> AskSearchText(Viewer& v);

struct SearchHit {
    std::uint8_t letter;
    std::int64_t offset;     // where the text begins
    std::int64_t lineStart;  // the start of the line holding it
};
enum class SearchEnd { Found, Missed, Abandoned };
struct SearchOutcome {
    SearchEnd end;
    SearchHit hit;  // for Found
};

// Looks for `needle` (letter case ignored) from `from` in the open volume on, where
// `fromLineStart` is the start of the line holding `from`, then in each further volume
// up to the last one the lookup table names, asking for its diskette. Esc pressed while
// it reads, or at a diskette prompt, abandons it. Leaves open the volume where it found
// the text, or where it stopped.
SearchOutcome FindText(Viewer& v, std::int64_t from, std::int64_t fromLineStart, std::string_view needle);

enum class SearchKey { Ask, Again };
// "/" or Ctrl+F (Ask) and "n" (Again) in the text view. The search starts on the first
// row, or just after the hit shown there. A hit is shown highlighted with its topic's
// heading in view: the page starts at the heading line when the hit's line is then on
// it, else at the hit's line with the heading kept on row 1. A miss says so on row 25
// with a beep. False when the view's own volume could not be had back: the text view
// then ends.
bool SearchFromView(Viewer& v, SearchKey key);

// Puts the legend back on row 25 if the field or a miss covers it.
void UncoverLegend(Viewer& v);

}  // namespace viewer
