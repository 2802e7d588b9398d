/*
 * Cuts the bytes of a puzzle file into records numbered from 1, the header being record 1, and
 * works out how much of a file needs reading.
 */
#include "puzzletool/file_image.h"

#include <algorithm>

namespace puzzles {

game::Record RecordOf(const FileImage& image, int n) {
    game::Record r{};
    const auto start = static_cast<std::size_t>(n - 1) * game::kRecordLength;
    // Bytes past the end stay zero from r{}, so a short last record is padded, not refused.
    for (std::size_t i = 0; i < r.size() && start + i < image.bytes.size(); ++i) r[i] = image.bytes[start + i];
    return r;
}

int CountedRecords(const FileImage& image) {
    const game::Record header = RecordOf(image, 1);
    return image.length > 0 && game::IsPuzzleHeader(header) ? game::GetInt(header, game::kRecordCountField) : 0;
}

int WholeRecords(const FileImage& image) {
    // No count names more records, and so the number fits an int.
    return static_cast<int>(std::min<std::int64_t>(image.length / game::kRecordLength, game::kMaxRecordCount + 1));
}

std::int64_t BytesToRead(const game::Record& header, std::int64_t length) {
    const int count = game::IsPuzzleHeader(header) ? game::GetInt(header, game::kRecordCountField) : 1;
    const std::int64_t records = std::int64_t{count} * game::kRecordLength;
    // The one byte over the limit shows that a tail is too long.
    return std::min(length, records + kMaxBytesAfterRecords + 1);
}

}  // namespace puzzles
