// F5, F7 and F9 of the topic list: stepping the text, topic and background colours.
#pragma once
#include "viewer/viewer_state.h"

namespace viewer {

enum class ColourKey { Text, Topic, Background };

// One step of a colour. The background skips the text and topic colours, so that it
// never hides both; the text colours may meet the background.
void ChangeColour(Colours& c, ColourKey which);

}  // namespace viewer
