// The text view: the open volume as one continuous text, moved by lines, pages and headings.
#pragma once
#include <cstddef>
#include <cstdint>

#include "viewer/viewer_state.h"

namespace viewer {

// Shows the text from the heading of lookup entry `entry` and runs its keys until Esc
// (or an abandoned disk prompt). The caller redraws the topic list afterwards.
void OpenTopic(Viewer& v, std::size_t entry);

// Opens the topic's volume and shows the page from its heading; false when the disk
// prompt was abandoned. OpenTopic is this followed by the key loop.
bool BeginTopic(Viewer& v, std::size_t entry);

// Shows the page whose first row is the line starting at `offset` of the open volume.
void ShowTextFrom(Viewer& v, std::int64_t offset);
// Colours the page area again and draws the page from the same first row.
void RedrawText(Viewer& v);

// One key of the text view's loop, digits "1" to "9"; exposed for tests.
void MoveText(Viewer& v, char digit);

}  // namespace viewer
