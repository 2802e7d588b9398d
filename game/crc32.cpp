/*
 * Computes the checksum bit by bit, without a table; empty input gives 0.
 */
#include "game/crc32.h"

namespace game {

std::uint32_t Crc32(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        // A low bit of 1 wraps to an all-ones mask, 0 leaves none.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

}  // namespace game
