#include "game/files/kept_names.h"

#include <cstdint>

namespace game {
namespace {

std::string Hex64(std::uint64_t v) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out(16, '0');
    for (std::size_t i = 16; i-- > 0; v >>= 4) out[i] = kDigits[v & 15u];
    return out;
}

// FNV-1a: names the file and player in a name of fixed length and plain characters.
std::uint64_t Fnv1a(std::string_view bytes, std::uint64_t h = 0xcbf29ce484222325ull) {
    for (char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ull;
    }
    return h;
}

}  // namespace

std::string BoardKeptName(int width) { return "puzzle-" + std::to_string(width); }

std::string FileKeptName(int width, std::string_view fileIdentity, std::string_view initials) {
    const std::uint64_t h = Fnv1a(initials, Fnv1a(std::string_view("\n", 1), Fnv1a(fileIdentity)));
    return "read-" + std::to_string(width) + "-" + Hex64(h);
}

}  // namespace game
