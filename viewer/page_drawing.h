// DrawPage: the one routine that lays out every page the viewer shows.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

#include "viewer/viewer_state.h"

namespace viewer {

struct PageText {
    std::span<const std::uint8_t> bytes;
    std::int64_t start = 0;
    std::int64_t limit = 0;  // never read at or beyond this
    // False when more text follows the limit (a text window short of the volume's end):
    // reaching the limit then is no end of text.
    bool limitIsEnd = true;
    // Text view only: the text a search found, drawn in the found attribute (an empty
    // range: none), and rows above the text kept for the topic's heading.
    std::int64_t foundFrom = 0, foundTo = 0;
    int rowsAbove = 0;
};

// Draws one page from `start` and finishes the rows below it (hint, message and
// legend rows); returns the position just after the last row drawn (PageEnd) and
// leaves v.endReached. The topic list's selection and pointer come from v.list,
// its messages from v.marks.
std::int64_t DrawPage(Viewer& v, const PageText& page, ScreenKind kind, std::string_view legend);

// Row 1 of the text view as a heading kept in view: the heading's text in the topic
// colour, blanks to the band's end.
void DrawKeptHeading(Viewer& v, std::string_view heading);

}  // namespace viewer
