// A document's files as the viewer reads them and pagelamp-build writes them: their
// names, the bytes that act in them, the lookup table's entries, and their limits.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace viewer {

// NAME.CON (the contents), NAME.LUT (the lookup table), the volumes NAME.DCA to NAME.DCZ.
inline constexpr std::size_t kNameMax = 8;  // the name field the viewer reads a name into
inline constexpr std::string_view kContentsExt = "CON";
inline constexpr std::string_view kLookupExt = "LUT";
inline constexpr std::string_view kVolumeExtStem = "DC";
inline constexpr std::uint8_t kFirstVolume = 'A';
inline constexpr std::size_t kMaxVolumes = 26;  // volume letters A to Z

constexpr std::uint8_t VolumeLetter(std::size_t index) { return std::uint8_t(kFirstVolume + index); }
// The index of a volume letter; kMaxVolumes or more for a byte that names no volume.
constexpr std::size_t VolumeIndex(std::uint8_t letter) { return std::size_t(letter) - std::size_t(kFirstVolume); }
constexpr bool IsVolumeLetter(std::uint8_t letter) { return VolumeIndex(letter) < kMaxVolumes; }
inline std::string VolumeExt(std::size_t index) { return std::string(kVolumeExtStem) + char(VolumeLetter(index)); }

// Bytes that act in the contents and the volumes; every other byte is a glyph.
inline constexpr char kCr = '\r', kLf = '\n';
inline constexpr std::string_view kLineEnd = "\r\n";  // every line of the text ends so
inline constexpr char kFormFeed = '\f';               // a page break, on a line of its own
inline constexpr char kHeadingMark = '~';             // ends a heading line of a volume
inline constexpr char kEndOfFile = '\x1a';            // the last byte of the contents and of a volume
// In the contents: the dot leader of an entry's last line, found by its first two dots.
inline constexpr std::string_view kEntryDots = "..";

// The contents: what the viewer reads of it, so a contents file must stay below this.
inline constexpr std::size_t kContentsMax = 18432;

// The lookup table: one entry per topic, in the contents' order. An entry is four
// reserved bytes (zero), the volume letter, then the topic's offset in its volume as
// three bytes: high, low, middle.
inline constexpr std::size_t kLookupEntryBytes = 8;
inline constexpr std::size_t kLookupMax = 3072;  // bytes of the lookup table read
inline constexpr std::size_t kMaxTopics = kLookupMax / kLookupEntryBytes;
inline constexpr std::size_t kEntryLetterAt = 4;
// Where the offset's low, middle and high byte stand in an entry.
inline constexpr std::array<std::size_t, 3> kEntryOffsetAt = {6, 7, 5};
inline constexpr unsigned kOffsetBits = 24;
inline constexpr std::size_t kMaxVolumeSize = std::size_t(1) << kOffsetBits;
inline constexpr std::uint32_t kLastOffset = std::uint32_t(kMaxVolumeSize - 1);

// One lookup table entry, as far as it says anything.
struct LookupEntry {
    std::uint8_t letter = 0;
    std::uint32_t offset = 0;  // kOffsetBits wide
};

inline std::array<std::uint8_t, kLookupEntryBytes> LookupEntryBytes(const LookupEntry& e) {
    std::array<std::uint8_t, kLookupEntryBytes> bytes{};
    bytes[kEntryLetterAt] = e.letter;
    for (std::size_t k = 0; k < kEntryOffsetAt.size(); ++k) bytes[kEntryOffsetAt[k]] = std::uint8_t(e.offset >> (8 * k));
    return bytes;
}

// `bytes` holds at least kLookupEntryBytes.
inline LookupEntry ReadLookupEntry(std::span<const std::uint8_t> bytes) {
    LookupEntry e{bytes[kEntryLetterAt], 0};
    for (std::size_t k = 0; k < kEntryOffsetAt.size(); ++k) e.offset |= std::uint32_t(bytes[kEntryOffsetAt[k]]) << (8 * k);
    return e;
}

// The viewer finds a topic's heading as the first heading mark from this many bytes
// before the topic's offset (the text view), or before the byte ahead of it (printing).
inline constexpr std::size_t kHeadingLead = 48;

// The columns a document's lines are shown in, for each screen width: text lines from
// textFirstCol, contents lines from listFirstCol, both up to lastCol.
struct LineBand {
    int columns;
    int textFirstCol, listFirstCol, lastCol;
    constexpr int TextWidth() const { return lastCol - textFirstCol + 1; }
    constexpr int ContentsWidth() const { return lastCol - listFirstCol + 1; }
};
inline constexpr LineBand kBand80{80, 21, 22, 60};
inline constexpr LineBand kBand40{40, 2, 3, 40};
constexpr const LineBand& BandFor(int columns) { return columns == kBand40.columns ? kBand40 : kBand80; }

}  // namespace viewer
