// A puzzle carried in a link: decoding and refusing its code, and starting on it.
#include "game/files/shared_puzzle.h"

#include <algorithm>
#include <vector>

#include "game/cipher_key.h"
#include "game/letter_case.h"
#include "game/link_code.h"

namespace game {
namespace {

constexpr std::string_view kMarker = "puzzle=";
constexpr std::string_view kCutOrChanged = "not a puzzle link: its code is cut short or changed";

std::string_view CodeOf(std::string_view link) {
    // Without the marker the whole text is taken as the code.
    if (const auto at = link.find(kMarker); at != std::string_view::npos) return link.substr(at + kMarker.size());
    return link;
}

// A character the screen shows as itself, as the game's own typing gives.
bool Printable(char c) { return static_cast<unsigned char>(c) >= 32 && c != 127; }

std::string_view TrimEnd(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

}  // namespace

std::string DecodeSharedPuzzle(std::string_view link, int width, SharedPuzzle& out) {
    // The views below all point into `text`, so it must outlive the parsing.
    const auto text = LinkCodeText(CodeOf(link));
    if (!text || text->empty()) return std::string(kCutOrChanged);
    std::string_view rest = *text;
    // Filled apart from `out`, which is assigned only after the last check: a refused code leaves
    // the caller's puzzle as it was.
    SharedPuzzle p;
    // With no line feed the whole text is the kind and no lines follow, so even a good key ends at
    // the refusal for lacking a letter.
    const std::size_t head = rest.find('\n');
    const std::string_view kind = rest.substr(0, head);
    rest = head == std::string_view::npos ? std::string_view{} : rest.substr(head + 1);
    if (kind.size() == 27 && kind[0] == 'K') {
        p.key = std::string(kind.substr(1));
        if (!IsPermutationOfAlphabet(p.key)) return "the puzzle's key is not the 26 letters each once";
        if (const char fixed = FixedLetter(p.key))
            return std::string("the puzzle's key leaves ") + fixed + " standing for itself, so it could never be placed";
    } else if (kind != "C") {
        return std::string(kCutOrChanged);
    }
    std::vector<std::string_view> lines;
    // `<=` also takes the empty piece after a final line feed: "AB\n" gives "AB" and "". The min
    // turns a missing line feed into the end of the text.
    for (std::size_t start = 0; start <= rest.size();) {
        const std::size_t end = std::min(rest.find('\n', start), rest.size());
        lines.push_back(TrimEnd(rest.substr(start, end - start)));
        start = end + 1;
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    // Counted after empty lines at the end are dropped; those between other lines keep their place
    // and count.
    if (lines.size() > p.lines.size()) return "the puzzle has more than four lines";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Blanks at the end are already trimmed, so they never make a line too long.
        if (lines[i].size() > static_cast<std::size_t>(width))
            return "a line of the puzzle is longer than the " + std::to_string(width) + " columns of this Edition";
        if (!std::all_of(lines[i].begin(), lines[i].end(), Printable))
            return "the puzzle holds a character that is no letter or sign";
        // Small letters count as capitals, as the game's own typing makes them.
        p.lines[i] = UpperCase(lines[i]);
    }
    // Runs on the upper-cased lines, so a puzzle typed wholly in small letters passes.
    const bool hasLetter = std::any_of(p.lines.begin(), p.lines.end(), [](const std::string& l) {
        return std::any_of(l.begin(), l.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    });
    if (!hasLetter) return "the puzzle has no capital letter to solve";
    out = p;
    return {};
}

}  // namespace game
