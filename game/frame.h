// Start-up, the main screen of compose mode, the command tables and the way out.
#pragma once
#include "game/state.h"

namespace game {

struct SharedPuzzle;

inline constexpr int kFrameColor = 6;
inline constexpr int kKeyNameColor = 3;
inline constexpr int kMessageColor = 2;
inline constexpr int kBottomRow = 25;

// The whole game, from start-up to EXIT; restarts begin here again. Keys taken
// from the keyboard are appended to `record` when there is one. With `shared`,
// the game starts in solve mode on that puzzle instead of the title.
int RunGame(console::Host& host, console::KeyRecord* record = nullptr, const SharedPuzzle* shared = nullptr);

void StartUp(Game& g);
Next EnterComposeMode(Game& g);
Next ComposeKey(Game& g);
// In demo mode the next demo key; otherwise the next key typed, waiting without spinning.
console::KeyText WaitForKey(Game& g);
Next ExitGame(Game& g);
// Runs the one step `next` names (not Exit) and returns the step after it: the game is
// a loop over this, and scenario tests drive the same table.
Next RunStep(Game& g, Next next);

// W-1 blanks on row 25 in the current colour (its last cell would scroll the screen).
void ClearBottomLine(Game& g);
// Label text at its legend column, in the frame colour.
void DrawLegendText(Game& g, int row, int column, std::string_view text);
// The compose-mode READ label of row 22, or the blanks that stand for it.
void DrawReadLabel(Game& g, bool offered);
// READ has a puzzle to give: a file is open and holds more than its header. The
// count alone is not enough: it outlives a file closed by a FILE that then failed.
inline bool ReadOffered(const State& s) { return s.FileOpen && s.RecordCount > 1; }

}  // namespace game
