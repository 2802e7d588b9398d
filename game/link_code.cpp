/*
 * Packs a text into characters a link can hold and unpacks it again. SharedPuzzleCode puts the
 * eight digits from CheckOf before the text and regroups the bytes into six-bit digits;
 * LinkCodeText reverses that and recomputes the check over the rest. Both directions rest on the
 * same digit table and check length, so changing either stops existing links from opening.
 */
#include "game/link_code.h"

#include <cstdint>

#include "game/crc32.h"

namespace game {
namespace {

constexpr std::string_view kCodeDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr std::string_view kHexDigits = "0123456789abcdef";
constexpr std::size_t kCheckDigits = 8;

std::string CheckOf(std::string_view text) {
    std::string check(kCheckDigits, '0');
    std::uint32_t crc = Crc32(text);
    for (std::size_t i = kCheckDigits; i-- > 0; crc >>= 4) check[i] = kHexDigits[crc & 15u];
    return check;
}

std::optional<std::string> FromBase64Url(std::string_view code) {
    while (!code.empty() && code.back() == '=') code.remove_suffix(1);
    std::string out;
    unsigned bits = 0;
    int count = 0;
    for (char c : code) {
        const auto at = kCodeDigits.find(c);
        if (at == std::string_view::npos) return std::nullopt;
        // Only the lowest count bits are still wanted; older ones may shift out at the top.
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
    // Left-over bits are padded with zeros on the right: the single byte 0x41 splits into 010000
    // and 01, the 01 becomes 010000, and the digits are "QQ".
    if (count > 0) out += kCodeDigits[(bits << (6 - count)) & 63u];
    return out;
}

std::optional<std::string> LinkCodeText(std::string_view code) {
    auto text = FromBase64Url(code);
    // Capital K and C are not among the small hex digits, which is how a text without a check is
    // told from one that has it.
    if (!text || text->empty() || kHexDigits.find((*text)[0]) == std::string_view::npos) return text;
    if (text->size() < kCheckDigits) return std::nullopt;
    const std::string_view all = *text;
    if (all.substr(0, kCheckDigits) != CheckOf(all.substr(kCheckDigits))) return std::nullopt;
    return std::string(all.substr(kCheckDigits));
}

}  // namespace game
