// The viewer's key reading: PC key texts with the cursor block mapped onto keypad digits.
#pragma once
#include <cstdint>

#include "viewer/viewer_state.h"

namespace viewer {

enum class BreakCheck { Off, On };

// The key as the keypad would give it with NumLock on: Up "8", Down "2", PgUp "9",
// PgDn "3", Left "4", Right "6", Home "7", End "1"; every other key unchanged.
platform::KeyText KeypadDigit(const platform::KeyText& key);

// What ReadKey gives when the display's new size called for a new layout (no key
// reads as three bytes): the screen is then blank, for the caller to draw again.
inline const platform::KeyText kNewLayout(3, '\0');

// Blocks until a key comes, or the display calls for a new layout (kNewLayout).
// With the break check on, Ctrl+C throws BreakKey.
platform::KeyText ReadKey(Viewer& v, BreakCheck check);

void DiscardTypeAhead(Viewer& v);

// Long work through a volume (a search, a move to a heading) looks at the keyboard
// every so many blocks of it (a few hundred KB), so that Esc and the ending signals
// are taken at once.
inline constexpr std::int64_t kBlocksPerKeyLook = 16;

// A look at the keyboard during long work (printing, a search), never waiting: true
// when Esc was pressed; any other key pressed meanwhile is dropped, except Ctrl+C
// with the break check on, which throws BreakKey. An ending signal ends the program here.
bool EscPressed(Viewer& v, BreakCheck check);

}  // namespace viewer
