/*
 * Sets up a Game with a board of its Edition's width, and finds a mode's command by its key's scan
 * code.
 */
#include "game/state.h"

namespace game {

Game::Game(console::Host& host, const Edition& edition) : con(host), ed(edition) {
    puzzle.board = NewBoard(edition.Width(), edition.frame.fullAlphabetLine);
}

Game::~Game() = default;

const KeyCommand* FindCommand(std::span<const KeyCommand> table, int scan) {
    for (const KeyCommand& command : table)
        if (command.scan == scan) return &command;
    return nullptr;
}

}  // namespace game
