/*
 * Turns a puzzle in progress into one string of bytes and back. SerializeKept writes the fields
 * through Writer into a body, then puts a head with its length and checksum before it. ParseKept
 * checks the head first, reads the body through Reader in the same order, and lets Sound judge the
 * values before anything reaches the caller. The checksum shows that the bytes are unchanged,
 * while Sound shows that they fit the Edition in use, so both tests are needed.
 */
#include "game/progress_record.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

#include "game/cipher_key.h"

namespace game {
namespace {

// The head: the mark, the version, the length of what follows and its checksum.
constexpr std::string_view kMark = "QRKEPT";
// 6 + 1 + 4 + 4 = 15 bytes: the version is at offset 6, the length at 7, the checksum at 11 and
// the body starts at 15.
constexpr std::size_t kHeadLength = kMark.size() + 1 + 4 + 4;
constexpr std::size_t kMaxText = 4096;
// Beyond any clock a player could run up; below what an int holds.
constexpr int kMaxSeconds = 1 << 30;

// Low byte first whatever the machine's own order: 300 is written as 2C 01 00 00.
void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFFu);
}

struct Writer {
    std::string out;
    void U8(int v) { out += static_cast<char>(v & 0xFF); }
    void I32(int v) { PutU32(out, static_cast<std::uint32_t>(v)); }
    void Text(std::string_view s) {
        const auto n = static_cast<std::uint32_t>(s.size());
        out += static_cast<char>(n & 0xFFu);
        out += static_cast<char>((n >> 8) & 0xFFu);
        out += s;
    }
    void Lines(const BoardLines& lines) {
        for (const std::string& line : lines) Text(line);
    }
};

std::uint32_t GetU32(std::string_view s, std::size_t at) {
    std::uint32_t v = 0;
    // The step through unsigned char keeps a byte of 0x80 or more from being sign-extended over
    // the higher bytes.
    for (std::size_t i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + i])) << (8 * i);
    return v;
}

// Reads fields in order; any read past the end leaves it failed for good.
struct Reader {
    std::string_view in;
    bool failed = false;
    // After one refused read every later one is refused too, even if it would fit. The field
    // readers then give 0 or an empty string, so ParseKept can read straight through and look at
    // failed once at the end.
    std::optional<std::string_view> Take(std::size_t n) {
        if (failed || n > in.size()) {
            failed = true;
            return std::nullopt;
        }
        const std::string_view part = in.substr(0, n);
        in.remove_prefix(n);
        return part;
    }
    int U8() {
        const auto b = Take(1);
        return b ? static_cast<unsigned char>((*b)[0]) : 0;
    }
    int I32() {
        const auto b = Take(4);
        return b ? static_cast<int>(GetU32(*b, 0)) : 0;
    }
    std::string Text() {
        const auto n = Take(2);
        if (!n) return {};
        const std::size_t length = static_cast<unsigned char>((*n)[0]) | static_cast<std::size_t>(static_cast<unsigned char>((*n)[1])) << 8;
        const auto s = Take(length);
        return s ? std::string(*s) : std::string();
    }
    void Lines(BoardLines& lines) {
        for (std::string& line : lines) line = Text();
    }
};

bool Sized(const BoardLines& lines, std::size_t width) {
    return std::all_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.size() == width; });
}

bool OnlyOf(const std::string& s, std::string_view allowed) { return s.find_first_not_of(allowed) == std::string::npos; }

// A board the solve loop can run on: every index it takes from these stays inside.
bool Sound(const KeptPuzzle& k, const Edition& ed) {
    const Board& b = k.board;
    const auto width = static_cast<std::size_t>(ed.Width());
    constexpr std::string_view kBlankOrLetter = " ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // Lines count from 0 but columns from 1, so a 40-column board takes columns 1 to 40. An
    // elapsed time of -1 is allowed because KeptPuzzle starts with it. Record and initials matter
    // only for a puzzle from a file, whose first puzzle is in record 2.
    return b.width == ed.Width() && Sized(b.message, width) && Sized(b.answer, width) && Sized(b.hints, width) &&
           Sized(b.solution, width) && Sized(b.fixed, width) && b.guess.size() == 26 && OnlyOf(b.guess, kBlankOrLetter) &&
           b.locked.size() == 26 && OnlyOf(b.locked, " *") && b.unused.size() == ed.frame.fullAlphabetLine.size() &&
           OnlyOf(b.unused, kBlankOrLetter) && IsPermutationOfAlphabet(k.cipherKey) && k.hintCount >= 0 &&
           k.hintCount <= 3 && k.elapsedSeconds >= -1 && k.elapsedSeconds < kMaxSeconds && k.cursor.line >= 0 &&
           k.cursor.line < kBoardLines && k.cursor.column >= 1 && k.cursor.column <= ed.Width() &&
           (!k.fromFile || (k.record >= 2 && k.initials.size() == 3 && !k.fileIdentity.empty())) &&
           k.fileIdentity.size() <= kMaxText;
}

}  // namespace

// The order and size of the fields are the format: nothing in the body names them. A change here
// needs the same change in ParseKept and a new kKeptVersion, or kept files are misread.
std::string SerializeKept(const KeptPuzzle& k) {
    Writer w;
    w.U8(k.board.width);
    w.U8(k.fromFile ? 1 : 0);
    w.Text(k.fileIdentity);
    w.Text(k.initials);
    w.I32(k.record);
    const Board& b = k.board;
    for (const BoardLines* lines : {&b.message, &b.answer, &b.hints, &b.solution, &b.fixed}) w.Lines(*lines);
    w.Text(b.guess);
    w.Text(b.locked);
    w.Text(b.unused);
    w.Text(k.cipherKey);
    // Bit 0 is the known key and bit 1 the hidden letters; both together make 3, the highest value
    // ParseKept accepts.
    w.U8((k.keyKnown ? 1 : 0) | (k.hiddenLetters ? 2 : 0));
    w.U8(k.hintCount);
    w.I32(k.elapsedSeconds);
    w.U8(k.cursor.line);
    w.U8(k.cursor.column);
    std::string out(kMark);
    out += static_cast<char>(kKeptVersion);
    PutU32(out, static_cast<std::uint32_t>(w.out.size()));
    PutU32(out, Crc32(w.out));
    return out + w.out;
}

KeptParse ParseKept(std::string_view bytes, const Edition& ed, KeptPuzzle& out) {
    if (bytes.size() < kHeadLength || bytes.substr(0, kMark.size()) != kMark) return KeptParse::Damaged;
    // Tested before the length and checksum, so that a file of another version is reported as such
    // and not as damaged, even if its layout differs.
    if (static_cast<unsigned char>(bytes[kMark.size()]) != kKeptVersion) return KeptParse::OtherVersion;
    const std::string_view body = bytes.substr(kHeadLength);
    if (GetU32(bytes, kMark.size() + 1) != body.size() || GetU32(bytes, kMark.size() + 5) != Crc32(body))
        return KeptParse::Damaged;
    // Fields go into a local puzzle, and the caller's is replaced only after every test has
    // passed.
    Reader r{body};
    KeptPuzzle k;
    Board& b = k.board;
    b.width = r.U8();
    const int kind = r.U8();
    k.fromFile = kind == 1;
    k.fileIdentity = r.Text();
    k.initials = r.Text();
    k.record = r.I32();
    for (BoardLines* lines : {&b.message, &b.answer, &b.hints, &b.solution, &b.fixed}) r.Lines(*lines);
    b.guess = r.Text();
    b.locked = r.Text();
    b.unused = r.Text();
    k.cipherKey = r.Text();
    const int flags = r.U8();
    k.keyKnown = (flags & 1) != 0;
    k.hiddenLetters = (flags & 2) != 0;
    k.hintCount = r.U8();
    k.elapsedSeconds = r.I32();
    k.cursor.line = r.U8();
    k.cursor.column = r.U8();
    // Bytes left over after the last field are refused as well as missing ones.
    if (r.failed || !r.in.empty() || kind > 1 || flags > 3 || !Sound(k, ed)) return KeptParse::Damaged;
    out = std::move(k);
    return KeptParse::Taken;
}

}  // namespace game
