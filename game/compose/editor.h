// The message editor of compose mode: typing, erasing and moving over the message lines.
#pragma once
#include "game/state.h"

namespace game {

// Handles one compose-mode key that is not a command.
Next EditKey(Game& g, const console::KeyText& key);
// True for the extended keys the editor handles.
bool IsEditingKey(int scan);
// The message line at its row, from `column` on.
void DrawMessageFrom(Game& g, int line, int column);

}  // namespace game
