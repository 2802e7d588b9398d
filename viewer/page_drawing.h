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
};

// Draws one page from `start` and finishes rows 23-25; returns the position just after
// the last row drawn (PageEnd) and leaves v.endReached. The topic list's selection and
// pointer come from v.list, its row-24 messages from v.marks.
std::int64_t DrawPage(Viewer& v, const PageText& page, ScreenKind kind, std::string_view legend);

}  // namespace viewer
