// The built-in help pages, their two cycles, and showing them.
#pragma once
#include <span>
#include <string>
#include <string_view>

#include "viewer/viewer_state.h"

namespace viewer {

enum class HelpPage { SelectingTopics, PrintingTopics, ChangingColors, DisplayingTopics, LocatingTopics };

// The page as DrawPage reads it: `lines` boxed lines of 38 characters, each with
// CR LF: 23 on a screen of 25 rows, 22 on one of 24, which leaves out a content
// line that no page uses.
std::string HelpPageText(HelpPage page, int lines = kFullRows - 2);

// Where F1 was pressed: the pages turned by Enter, and the legend under them.
enum class HelpFrom { TopicList, TextView };

// The pages of a cycle in order; the colour page is left out on a monochrome display.
std::span<const HelpPage> HelpCycle(HelpFrom from, bool monochrome);

// Shows the cycle from its first page until Esc. The caller colours and redraws its own
// screen afterwards.
void ShowHelp(Viewer& v, HelpFrom from);

}  // namespace viewer
