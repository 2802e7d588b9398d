#include "game/state.h"

namespace game {

Game::Game(platform::Host& host, const Edition& edition) : con(host), ed(edition) {
    puzzle.board = NewBoard(edition.Width(), edition.frame.fullAlphabetLine);
}

}  // namespace game
