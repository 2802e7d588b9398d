// The bytes of a puzzle file: 395-byte records, record 1 the header with the
// player table, records 2 on the puzzles. Both Editions read and write this layout.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace game {

inline constexpr int kRecordLength = 395;
using Record = std::array<std::uint8_t, kRecordLength>;

struct Field {
    int offset, width;
};

// Header (record 1).
inline constexpr Field kMarkerByte{0, 1};
inline constexpr Field kRecordCountField{1, 2};
inline constexpr Field kPlayerTable{3, 250};
inline constexpr Field kSignature{253, 12};
inline constexpr std::uint8_t kMarker = 26;
inline constexpr std::string_view kSignatureText = "QUILL-RIDDLE";
inline constexpr int kPlayerCount = 50;
inline constexpr Field PlayerEntry(int k) { return {3 + 5 * k, 5}; }
inline constexpr Field PlayerInitialsField(int k) { return {3 + 5 * k, 3}; }
inline constexpr Field PlayerLastRecord(int k) { return {3 + 5 * k + 3, 2}; }
// The highest record number a 16-bit count can name.
inline constexpr int kMaxRecordCount = 32767;

// Puzzle (records 2 on). Lines are stored 80 wide in both Editions.
inline constexpr int kStoredLineWidth = 80;
inline constexpr Field kPuzzleLines[4] = {{0, 80}, {80, 80}, {160, 80}, {240, 80}};
inline constexpr Field kKeyField{320, 26};
inline constexpr Field kSolveCountField{346, 4};
inline constexpr Field kTotalTimeField{350, 4};
inline constexpr Field kBestTimeField{354, 4};
inline constexpr Field kKeyKnownField{358, 2};
inline constexpr Field kHiddenLettersField{360, 2};
inline constexpr Field kTitleField{362, 30};
inline constexpr Field kBestInitialsField{392, 3};
// Zero as clearing the scores writes it: exponent 0 reads as 0 whatever the rest holds.
inline constexpr std::array<std::uint8_t, 4> kClearedReal = {0x00, 0x00, 0x80, 0x00};

// Numbers as the file stores them: 16-bit little-endian two's complement, and
// reals in Microsoft Binary Format single precision.
std::array<std::uint8_t, 2> EncodeInt16(int value);
int DecodeInt16(std::span<const std::uint8_t, 2> bytes);
std::array<std::uint8_t, 4> EncodeReal(double value);
double DecodeReal(std::span<const std::uint8_t, 4> bytes);

std::span<std::uint8_t> Slice(Record& r, Field f);
std::span<const std::uint8_t> Slice(const Record& r, Field f);
std::string GetText(const Record& r, Field f);
// Left-aligned, padded with blanks, cut at the field's width.
void SetText(Record& r, Field f, std::string_view text);
int GetInt(const Record& r, Field f);
void SetInt(Record& r, Field f, int value);
double GetReal(const Record& r, Field f);
void SetReal(Record& r, Field f, double value);
void SetRealBytes(Record& r, Field f, const std::array<std::uint8_t, 4>& bytes);

// The reason given for a file that is not a puzzle file, beside the DOS codes.
inline constexpr int kNotQuillFile = -1;

// Record 1 of a new file: marker, count 1, an empty player table, the signature.
Record NewHeader();
// A header this game may use: the signature, and a count that names at least itself.
bool IsPuzzleHeader(const Record& header);

// A puzzle as SAVE writes it: the four lines (plain text when keyed, else the
// cryptogram), the key, the flags and the title; no statistics yet.
Record NewPuzzleRecord(const std::array<std::string, 4>& lines, std::string_view key, bool keyKnown,
                       bool hiddenLetters, std::string_view title);
// SAVE's change to the header it read under the lock: the new puzzle's record
// number `n`, counted in the header with the signature rewritten. 0, or Disk Full
// when the 16-bit count can name no further record.
int CountNewPuzzle(Record& header, int& n);

// Whole seconds from a stored real, rounded half up and clamped, so that damaged
// values (negative, huge) never overflow: 0 .. kMaxSeconds.
inline constexpr long long kMaxSeconds = 16777216;
long long WholeSeconds(double value);
// A stored count as a whole number, clamped the same way.
int WholeCount(double value);

// The characters the game's prompt takes, and so what a title or initials hold:
// the blank to the tilde.
constexpr bool IsPromptCharacter(unsigned char c) { return c >= 32 && c <= 126; }

// Initials as the player table holds them: what the game's prompt takes (up to
// three prompt characters), in capitals, padded with blanks. Empty when `typed`
// is not such a text.
inline constexpr int kInitialsLength = 3;
std::string TableInitials(std::string_view typed);

// The entry that holds these initials (as TableInitials gives them), else the
// first free one; -1 when all 50 are taken by others.
int PlayerEntryIndex(const Record& header, std::string_view initials);
// The player's entry as FILE signs a player in: PlayerEntryIndex, except that
// with all 50 taken by others entry 0 is dropped and the newcomer gets entry 49.
// Returns the entry's index; the table is changed only by the drop.
int FindPlayerEntry(Record& header, std::string_view initials);

}  // namespace game
