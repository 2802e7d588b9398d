// The limits of a document's files: what the viewer reads of them, and so what the
// builder may write.
#pragma once
#include <cstddef>

namespace viewer {

inline constexpr std::size_t kContentsMax = 18432;  // bytes of the contents file read
inline constexpr std::size_t kLookupEntryBytes = 8;
inline constexpr std::size_t kLookupMax = 3072;  // bytes of the lookup table read
inline constexpr std::size_t kMaxTopics = kLookupMax / kLookupEntryBytes;
inline constexpr std::size_t kMaxVolumes = 26;                        // volume letters A to Z
inline constexpr std::size_t kMaxVolumeSize = std::size_t(1) << 24;  // offsets are 24 bits

}  // namespace viewer
