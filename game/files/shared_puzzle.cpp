// A puzzle carried in a link: decoding and refusing its code, and starting on it.
#include "game/files/shared_puzzle.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "game/cipher_key.h"
#include "game/crc32.h"
#include "game/letter_case.h"

namespace game {
namespace {

constexpr std::string_view kMarker = "puzzle=";
constexpr std::string_view kCodeDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr std::string_view kHexDigits = "0123456789abcdef";
constexpr std::size_t kCheckDigits = 8;
constexpr std::string_view kCutOrChanged = "not a puzzle link: its code is cut short or changed";

std::string CheckOf(std::string_view text) {
    std::string check(kCheckDigits, '0');
    std::uint32_t crc = Crc32(text);
    for (std::size_t i = kCheckDigits; i-- > 0; crc >>= 4) check[i] = kHexDigits[crc & 15u];
    return check;
}

// The text after a code's check when the check holds; none when it does not. A
// text that starts with "K" or "C" has no check: a link made before there was one.
std::optional<std::string_view> Checked(std::string_view text) {
    if (text.empty() || kHexDigits.find(text[0]) == std::string_view::npos) return text;
    if (text.size() < kCheckDigits) return std::nullopt;
    const std::string_view rest = text.substr(kCheckDigits);
    if (text.substr(0, kCheckDigits) != CheckOf(rest)) return std::nullopt;
    return rest;
}

std::optional<std::string> FromBase64Url(std::string_view code) {
    while (!code.empty() && code.back() == '=') code.remove_suffix(1);
    std::string out;
    unsigned bits = 0;
    int count = 0;
    for (char c : code) {
        const auto at = kCodeDigits.find(c);
        if (at == std::string_view::npos) return std::nullopt;
        bits = (bits << 6) | static_cast<unsigned>(at);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xFFu);
        }
    }
    // A length no encoder makes, or spare bits it leaves zero: a character lost,
    // added or changed on the way.
    if (count >= 6 || (bits & ((1u << count) - 1u)) != 0) return std::nullopt;
    return out;
}

}  // namespace

std::string SharedPuzzleCode(std::string_view text) {
    const std::string checked = CheckOf(text) + std::string(text);
    std::string out;
    unsigned bits = 0;
    int count = 0;
    for (char c : checked) {
        bits = (bits << 8) | static_cast<unsigned char>(c);
        for (count += 8; count >= 6; count -= 6) out += kCodeDigits[(bits >> (count - 6)) & 63u];
    }
    if (count > 0) out += kCodeDigits[(bits << (6 - count)) & 63u];
    return out;
}

namespace {

std::string_view CodeOf(std::string_view link) {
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
    const auto text = FromBase64Url(CodeOf(link));
    if (!text) return std::string(kCutOrChanged);
    const auto checked = Checked(*text);
    if (!checked || checked->empty()) return std::string(kCutOrChanged);
    std::string_view rest = *checked;
    SharedPuzzle p;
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
    for (std::size_t start = 0; start <= rest.size();) {
        const std::size_t end = std::min(rest.find('\n', start), rest.size());
        lines.push_back(TrimEnd(rest.substr(start, end - start)));
        start = end + 1;
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    if (lines.size() > p.lines.size()) return "the puzzle has more than four lines";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].size() > static_cast<std::size_t>(width))
            return "a line of the puzzle is longer than the " + std::to_string(width) + " columns of this Edition";
        if (!std::all_of(lines[i].begin(), lines[i].end(), Printable))
            return "the puzzle holds a character that is no letter or sign";
        // Small letters count as capitals, as the game's own typing makes them.
        p.lines[i] = UpperCase(lines[i]);
    }
    const bool hasLetter = std::any_of(p.lines.begin(), p.lines.end(), [](const std::string& l) {
        return std::any_of(l.begin(), l.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    });
    if (!hasLetter) return "the puzzle has no capital letter to solve";
    out = p;
    return {};
}

}  // namespace game
