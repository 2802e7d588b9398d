// A puzzle file as read in one go under the lock: its bytes and its length.
#pragma once
#include <cstdint>
#include <vector>

#include "game/files/puzzle_format.h"

namespace puzzles {

// Bytes past the last counted record that export carries along; a file with more
// is not one the game wrote, and export leaves it to check.
inline constexpr std::int64_t kMaxBytesAfterRecords = 64 * 1024;

struct FileImage {
    // The file's first bytes: the counted records and at most
    // kMaxBytesAfterRecords + 1 bytes after them.
    std::vector<std::uint8_t> bytes;
    std::int64_t length = 0;  // the file's length on disk
};

// Record n (from 1); any part beyond the bytes held reads as zero, as in the game.
game::Record RecordOf(const FileImage& image, int n);
// The header's record count, or 0 when the file has no puzzle-file header.
int CountedRecords(const FileImage& image);
// How many records lie wholly within the file.
int WholeRecords(const FileImage& image);
// How many bytes of the file to read: the records its header counts and a
// little more, so that a huge file is never read whole.
std::int64_t BytesToRead(const game::Record& header, std::int64_t length);

}  // namespace puzzles
