// The message editor of compose mode, and the cursor helpers solve mode shares.
#pragma once
#include <optional>

#include "game/state.h"

namespace game {

struct TextPlace {
    int row;
    int column;
};

// Handles one compose-mode key that is not a command.
Next EditKey(Game& g, const console::KeyText& key);
// True for the extended keys the editor handles.
bool IsEditingKey(int scan);

void WrapCursor(Game& g);
// Word starts in the message lines (rows 6, 9, 12, 15); nothing when all four are blank.
std::optional<TextPlace> PreviousWordStart(const Game& g, int row, int column);
std::optional<TextPlace> NextWordStart(const Game& g, int row, int column);
void DrawLineFrom(Game& g, int row, int column);
bool LineIsBlank(const std::string& line);

}  // namespace game
