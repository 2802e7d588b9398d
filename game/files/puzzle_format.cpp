/*
 * Converts between the fixed-length records of a puzzle file and plain values, working only on
 * bytes in memory. The getters and setters reach a field through Slice and, for numbers, pass its
 * bytes through the 16-bit or real codec. NewHeader and NewPuzzleRecord build whole records on top
 * of these, while CountNewPuzzle and FindPlayerEntry edit a header the caller has already read and
 * must write back itself. Lookups in the player table compare exact bytes, so initials have to go
 * through TableInitials first.
 */
#include "game/files/puzzle_format.h"

#include <algorithm>
#include <cmath>

#include "game/letter_case.h"
#include "pc/vocabulary.h"

namespace game {

std::array<std::uint8_t, 2> EncodeInt16(int value) {
    // Values beyond 16 bits wrap: -1 is stored as FF FF, but 40000 would read back as -25536.
    auto v = static_cast<std::uint16_t>(value);
    return {static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>(v >> 8)};
}

int DecodeInt16(std::span<const std::uint8_t, 2> bytes) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)));
}

std::array<std::uint8_t, 4> EncodeReal(double value) {
    if (value == 0 || !std::isfinite(value)) return {0, 0, 0, 0};
    int exp2 = 0;
    double f = std::frexp(std::fabs(value), &exp2);  // |value| = f * 2^exp2, f in [0.5, 1)
    // The leading 1 is implied, so only the fraction's 23 bits are kept: 10 = 0.625 * 2^4 gives
    // mantissa 0x200000 and exponent 132, bytes 00 00 20 84.
    auto mant = static_cast<std::uint32_t>(std::lround((2 * f - 1) * 8388608.0));
    int e = exp2 + 128;
    // Rounding an f just below 1 can carry into bit 23, which the mask below would drop, halving
    // the value; the carry goes to the exponent instead.
    if (mant >= 8388608u) {
        mant = 0;
        ++e;
    }
    // Exponent byte 0 means zero, so magnitudes too small become 0, while those too large become
    // the largest one that fits, sign kept.
    if (e < 1) return {0, 0, 0, 0};
    if (e > 255) {
        e = 255;
        mant = 8388607u;
    }
    std::uint8_t sign = value < 0 ? 0x80 : 0;
    return {static_cast<std::uint8_t>(mant & 0xFF), static_cast<std::uint8_t>((mant >> 8) & 0xFF),
            static_cast<std::uint8_t>(((mant >> 16) & 0x7F) | sign), static_cast<std::uint8_t>(e)};
}

double DecodeReal(std::span<const std::uint8_t, 4> b) {
    if (b[3] == 0) return 0;
    const std::uint32_t mant = b[0] | std::uint32_t{b[1]} << 8 | (b[2] & 0x7Fu) << 16;
    // 129, not 128, because the mantissa is taken as 1.x here and as half of that when encoding:
    // exponent 132 with 1.25 gives 1.25 * 2^3 = 10.
    double v = std::ldexp(1.0 + mant / 8388608.0, b[3] - 129);
    return (b[2] & 0x80) ? -v : v;
}

std::span<std::uint8_t> Slice(Record& r, Field f) {
    // A view into the record, not a copy: writes change `r`, and the field must lie wholly inside
    // it.
    return std::span<std::uint8_t>(r).subspan(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.width));
}

std::span<const std::uint8_t> Slice(const Record& r, Field f) {
    return std::span<const std::uint8_t>(r).subspan(static_cast<std::size_t>(f.offset),
                                                    static_cast<std::size_t>(f.width));
}

std::string GetText(const Record& r, Field f) {
    auto s = Slice(r, f);
    return std::string(s.begin(), s.end());
}

void SetText(Record& r, Field f, std::string_view text) {
    auto field = Slice(r, f);
    for (std::size_t i = 0; i < field.size(); ++i)
        field[i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : ' ';
}

int GetInt(const Record& r, Field f) { return DecodeInt16(Slice(r, f).first<2>()); }

void SetInt(Record& r, Field f, int value) {
    auto bytes = EncodeInt16(value);
    std::copy(bytes.begin(), bytes.end(), Slice(r, f).begin());
}

double GetReal(const Record& r, Field f) { return DecodeReal(Slice(r, f).first<4>()); }

void SetReal(Record& r, Field f, double value) { SetRealBytes(r, f, EncodeReal(value)); }

void SetRealBytes(Record& r, Field f, const std::array<std::uint8_t, 4>& bytes) {
    std::copy(bytes.begin(), bytes.end(), Slice(r, f).begin());
}

Record NewHeader() {
    Record h{};
    h[static_cast<std::size_t>(kMarkerByte.offset)] = kMarker;
    SetInt(h, kRecordCountField, 1);
    SetText(h, kSignature, kSignatureText);
    return h;
}

bool IsPuzzleHeader(const Record& header) {
    return GetText(header, kSignature) == kSignatureText && GetInt(header, kRecordCountField) >= 1;
}

Record NewPuzzleRecord(const std::array<std::string, 4>& lines, std::string_view key, bool keyKnown,
                       bool hiddenLetters, std::string_view title) {
    // Zeroed statistics read as 0, since their exponent bytes are 0.
    Record r{};
    for (std::size_t i = 0; i < lines.size(); ++i) SetText(r, kPuzzleLines[i], lines[i]);
    SetText(r, kKeyField, key);
    SetInt(r, kKeyKnownField, keyKnown ? -1 : 0);
    SetInt(r, kHiddenLettersField, hiddenLetters ? 1 : 0);
    SetText(r, kTitleField, title);
    SetText(r, kBestInitialsField, "");
    return r;
}

int CountNewPuzzle(Record& header, int& n) {
    const int count = GetInt(header, kRecordCountField);
    // Tested before adding: 32768 would be stored as a negative count, which IsPuzzleHeader
    // refuses. On failure the header is left unchanged.
    if (count >= kMaxRecordCount) return pc::kDosDiskFull;
    n = count + 1;
    SetInt(header, kRecordCountField, n);
    SetText(header, kSignature, kSignatureText);
    return 0;
}

long long WholeSeconds(double value) {
    if (!(value > 0)) return 0;  // negative, zero and NaN
    // Clamped before the cast, because converting a double too large for the integer type is
    // undefined.
    if (value >= static_cast<double>(kMaxSeconds)) return kMaxSeconds;
    return static_cast<long long>(std::floor(value + 0.5));
}

int WholeCount(double value) { return static_cast<int>(WholeSeconds(value)); }

std::string TableInitials(std::string_view typed) {
    // Too long a text is refused, not cut; an empty one passes and gives three blanks.
    if (typed.size() > static_cast<std::size_t>(kInitialsLength)) return {};
    std::string out;
    for (char c : typed) {
        if (!IsPromptCharacter(static_cast<unsigned char>(c))) return {};
        out += UpperCase(c);
    }
    out.resize(kInitialsLength, ' ');
    return out;
}

int PlayerEntryIndex(const Record& header, std::string_view initials) {
    const std::string zeros(3, '\0');
    for (int k = 0; k < kPlayerCount; ++k) {
        const std::string held = GetText(header, PlayerInitialsField(k));
        // Stops at the first free entry, so entries must fill the table from the front without
        // gaps.
        if (held == initials || held == zeros) return k;
    }
    return -1;
}

int FindPlayerEntry(Record& header, std::string_view initials) {
    if (const int k = PlayerEntryIndex(header, initials); k >= 0) return k;
    auto table = Slice(header, kPlayerTable);
    // Moves entries 1 to 49 down by one, so indexes found earlier no longer fit; a forward copy is
    // right for this overlap.
    std::copy(table.begin() + 5, table.end(), table.begin());
    std::fill(table.end() - 5, table.end(), 0);
    return kPlayerCount - 1;
}

}  // namespace game
