// The topic list: finding, selecting and scrolling the entries of the contents text.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "viewer/viewer_state.h"

namespace viewer {

struct TopicSpan {
    std::size_t start;  // first non-blank character of the entry
    std::size_t end;    // the CR ending its ".." line (the text's end if none)
};

// The next topic entry from the line starting at `from`; none when the text holds no more.
std::optional<TopicSpan> FindTopic(std::span<const std::uint8_t> text, std::size_t from);

// Selects the first entry with the list at the top of the contents text.
void StartTopicList(Viewer& v);
void NextTopic(Viewer& v);
void PreviousTopic(Viewer& v);
// Draws the list, scrolling it a line at a time until the selected entry is wholly shown.
void DrawTopicList(Viewer& v);

// The home screen: loops until Esc, then leaves the screen blank. Returns the exit status.
int ShowTopicList(Viewer& v);

}  // namespace viewer
