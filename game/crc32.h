// CRC-32 (IEEE, the reflected 0xEDB88320 of zip and PNG): the check of a shared
// link's code and of a kept puzzle's file.
#pragma once
#include <cstdint>
#include <string_view>

namespace game {

std::uint32_t Crc32(std::string_view bytes);

}  // namespace game
