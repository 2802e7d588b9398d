// Arbitrary links through --puzzle's decoder, and the game started on each one it
// takes: a hint, ANSWER, back to compose mode, EXIT, on the headless host. Besides
// crashes and sanitizer reports it checks what a taken puzzle may be: at most four
// lines of the Edition's width, of characters the screen shows, with a capital
// letter somewhere, and a key that is the alphabet with no letter standing for
// itself, or none; and on the board the
// cryptogram is those lines (encoded by the key when there is one).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/files/shared_puzzle.h"
#include "game/cipher_key.h"
#include "game/compose/compose_mode.h"
#include "game/frame.h"
#include "platform/headless_host.h"

namespace {

// The Edition this target plays, as its build names it.
constexpr const game::Edition& kEdition = QR_EDITION_COLUMNS == 40 ? game::kEdition40 : game::kEdition80;

void Check(bool ok) {
    if (!ok) std::abort();
}

// The first byte chooses: the bytes as the link itself, or as the text the encoder
// makes a code of (its check included), so that most inputs reach what lies past
// the base64 and the check.
std::string LinkOf(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return {};
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1) return rest;
    return "#puzzle=" + game::SharedPuzzleCode(rest);
}

char Encoded(const game::SharedPuzzle& p, char c) {
    return !p.key.empty() && c >= 'A' && c <= 'Z' ? p.key[static_cast<std::size_t>(c - 'A')] : c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    game::SharedPuzzle p;
    if (!game::DecodeSharedPuzzle(LinkOf(data, size), kEdition.Width(), p).empty()) return 0;
    Check(p.key.empty() || (game::IsPermutationOfAlphabet(p.key) && game::FixedLetter(p.key) == 0));
    bool letter = false;
    for (const std::string& line : p.lines) {
        Check(line.size() <= static_cast<std::size_t>(kEdition.Width()));
        for (char c : line) {
            Check(static_cast<unsigned char>(c) >= 32 && c != 127 && !(c >= 'a' && c <= 'z'));
            letter = letter || (c >= 'A' && c <= 'Z');
        }
    }
    Check(letter);

    platform::HeadlessHost host("key F1\nkey F3\nkey F2\nkey F2\n");
    game::Game g(host, kEdition);
    game::StartUp(g);
    game::Next next = game::StartSharedPuzzle(g, p);
    Check(next == game::Next::SolveBegin);
    for (std::size_t i = 0; i < p.lines.size(); ++i) {
        const std::string& row = g.puzzle.board.message[i];
        for (std::size_t c = 0; c < row.size(); ++c)
            Check(row[c] == (c < p.lines[i].size() ? Encoded(p, p.lines[i][c]) : ' '));
    }
    try {
        while (next != game::Next::Exit) next = game::RunStep(g, next);
    } catch (const platform::ScriptEnded&) {
    }
    return 0;
}
