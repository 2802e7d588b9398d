// What a host may know of a program besides its picture: the facts the game hands
// its host at each key wait, read-only, in the game's own terms (board lines and
// board places, never screen rows or colours). A host that shows more than the
// cells (the web page's Share, taps on the board, key labels, a screen reader)
// reads these; one that shows only the cells ignores them.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "pc/vocabulary.h"

namespace pc {

enum class FactsMode : std::uint8_t { Title, Compose, Solve, Finished, Prompt, Document };

// A command key and what the legend calls it now ("F3", "ENCODE").
struct OfferedCommand {
    std::string key;
    std::string label;
};

struct HostFacts {
    FactsMode mode = FactsMode::Title;
    std::string promptLabel;  // Prompt: what it asks for; its answer so far in promptText
    std::string promptText;
    // The board's four lines in the game's bytes: the message being typed or the
    // cryptogram as shown (a hidden letter as "_"), and the letters placed over it.
    std::array<std::string, 4> board;
    std::array<std::string, 4> solution;
    bool keyKnown = false;
    std::string key;  // when known: entry L is the letter that replaces plain letter L
    bool hiddenLetters = false;
    int hintsLeft = 0;
    std::vector<OfferedCommand> commands;
    // Where each board line stands on the screen, first and last row, for a host
    // that takes taps on the board; board column C is screen column C.
    std::array<std::array<int, 2>, 4> lineRows{};
    // The cursor on the board (line from 0, column from 1); column 0: not on it.
    int cursorLine = 0;
    int cursorColumn = 0;
    // The puzzle READ gave (number 0 for any other) and the puzzles of the open file.
    int puzzleNumber = 0;
    int puzzleCount = 0;
    std::string puzzleTitle;
    // The puzzle on the board as a shared link's code: its text and key when the
    // game knows the key, the cryptogram alone otherwise; empty when no puzzle is
    // on the board or a link cannot carry it.
    std::string link;
    bool linkHasKey = false;
};

// A host's request to put the cursor on a board cell (a tap on the board). It
// queues with the keys, in order, as a key text of its own form (NUL, 255, the
// line, the column), which no keyboard makes; only a solving board acts on it.
struct BoardCell {
    int line = 0;
    int column = 1;
};
inline constexpr unsigned char kCellRequestMark = 255;
inline KeyText CellRequest(BoardCell cell) {
    return KeyText{'\0', static_cast<char>(kCellRequestMark), static_cast<char>(cell.line),
                   static_cast<char>(cell.column)};
}
inline bool IsCellRequest(const KeyText& k) {
    return k.size() == 4 && k[0] == '\0' && static_cast<unsigned char>(k[1]) == kCellRequestMark;
}
inline BoardCell RequestedCell(const KeyText& k) {
    return {static_cast<unsigned char>(k[2]), static_cast<unsigned char>(k[3])};
}

}  // namespace pc
