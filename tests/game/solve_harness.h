// Solve-mode scenarios: a puzzle with a known key on the headless host,
// driven through the game's own steps from the moment solving begins.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "game/compose/encoder.h"
#include "game/solve/solve.h"
#include "game/title/title.h"
#include "game_harness.h"

namespace solvetest {

using game::Next;

// The message most solve scenarios encode: letters, punctuation, digits, two lines.
inline const std::vector<std::string> kHello = {"HELLO, WORLD 42!", "", "", "ALL WELL"};

using gametest::Is80;
// Each plain letter is replaced by the next one (Z by A): one cycle of 26.
inline constexpr const char* kShiftKey = "BCDEFGHIJKLMNOPQRSTUVWXYZA";
inline char Cipher(char plain) { return plain == 'Z' ? 'A' : static_cast<char>(plain + 1); }

using gametest::Drive;
using gametest::Ending;

struct Run {
    explicit Run(const std::string& script) : b(script) {}
    gametest::Bench b;
    Next ended = Next::Exit;
    const platform::HeadlessHost& host() const { return b.host; }
    game::Puzzle& p() { return b.g.puzzle; }
    game::Board& board() { return b.g.puzzle.board; }
    game::FileState& f() { return b.g.file; }
    game::SolveState& solve() { return b.g.solve; }
};

// The four message lines (rows 6, 9, 12, 15) on the compose screen, without solving yet.
inline std::unique_ptr<Run> Compose(const std::vector<std::string>& lines, const std::string& script) {
    auto r = std::make_unique<Run>(script);
    game::EnterComposeMode(r->b.g);
    for (std::size_t i = 0; i < lines.size() && i < 4; ++i)
        r->b.g.puzzle.board.message[i] = gametest::Line(lines[i]);
    return r;
}

// ENCODE with the shift key, then the script is played in solve mode.
inline std::unique_ptr<Run> Encoded(const std::vector<std::string>& lines, const std::string& script) {
    auto r = Compose(lines, script);
    r->b.g.puzzle.CipherKey = kShiftKey;
    r->ended = Drive(r->b.g, game::EncodeMessage(r->b.g));
    return r;
}

// SOLVE on a typed cryptogram: no key.
inline std::unique_ptr<Run> Typed(const std::vector<std::string>& lines, const std::string& script,
                                  bool hidden = false) {
    auto r = Compose(lines, script);
    r->b.g.puzzle.HiddenLetters = hidden;
    r->ended = Drive(r->b.g, Next::SolveBegin);
    return r;
}

// Row 17 cell where `letter` stands in the unused-letter line: A at 25 / 12.
inline int UnusedColumn(char letter) { return Is80() ? 25 + 2 * (letter - 'A') : 12 + (letter - 'A'); }
inline char UnusedShown(const platform::Host& h, char letter) {
    return gametest::Text(h, 17, UnusedColumn(letter), 1)[0];
}

// The columns (1-based) where `ch` stands in a line.
inline std::vector<int> ColumnsOf(const std::string& line, char ch) {
    std::vector<int> out;
    for (std::size_t i = 0; i < line.size(); ++i)
        if (line[i] == ch) out.push_back(static_cast<int>(i) + 1);
    return out;
}

}  // namespace solvetest
