// Printing from the topic list: the two marks of a range (F2, F4), the whole document
// (F6), and the run that sends the text with its margin as one printer job.
#pragma once
#include "viewer/viewer_state.h"

namespace viewer {

// F2 and F4 at the selected entry, which must have a lookup entry. When both marks are
// set the range is printed at once, and the marks are cleared.
void MarkStart(Viewer& v);
void MarkEnd(Viewer& v);
// F6: the whole document, from the first byte of volume A to the end of the last
// entry's volume. The lookup table must not be empty.
void PrintDocument(Viewer& v);

}  // namespace viewer
