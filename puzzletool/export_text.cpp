/*
 * Writes a puzzle file as lines of a keyword and a value, and builds a file's bytes from such
 * lines. ExportText goes through the header, the puzzle records and whatever follows them.
 * ImportText feeds its lines into a Parsed, where at most one puzzle is open at a time;
 * ClosePuzzle checks that one and moves it to the list before the next begins or the text ends.
 * The record count is set and the bytes are joined only after the last line. Reader::Fail stops
 * the import with the current line's number, while doubts about the finished file go to the notes.
 */
#include "puzzletool/export_text.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "puzzletool/ascii_forms.h"
#include "puzzletool/checking.h"
#include "puzzletool/tool_error.h"

namespace puzzles {
namespace {

using game::Field;
using game::Record;

constexpr Field kReserve{265, 130};  // after the signature: kept as read
// Affects the layout only: ImportText joins "after" lines of whatever length.
constexpr int kHexPerLine = 32;      // bytes per "after" line

// ---- writing ----

std::string Hex(std::span<const std::uint8_t> bytes) {
    std::string out;
    char two[3];
    for (std::uint8_t b : bytes) {
        // The leading zero matters, since ParseHex reads digits in pairs: byte 10 must give "0A".
        std::snprintf(two, sizeof two, "%02X", b);
        out += two;
    }
    return out;
}

// Trailing blanks are the field's padding; bytes outside the printable ASCII
// range, and the backslash, are written as \xHH and \\.
std::string Escape(std::span<const std::uint8_t> field) {
    std::size_t end = field.size();
    while (end > 0 && field[end - 1] == ' ') --end;
    std::string out;
    char esc[8];
    for (std::size_t i = 0; i < end; ++i) {
        const std::uint8_t c = field[i];
        // Tested before the printable range, which includes the backslash; written bare it would
        // be read back as the start of an escape. The bytes 41 5C 07 20 become A\\\x07, the last
        // blank dropped.
        if (c == '\\') out += "\\\\";
        else if (c >= 32 && c < 127) out += static_cast<char>(c);
        else {
            std::snprintf(esc, sizeof esc, "\\x%02X", c);
            out += esc;
        }
    }
    return out;
}

// An empty value leaves the keyword alone on its line, without a trailing blank; ImportText reads
// that as an empty value.
void Line(std::string& out, std::string_view keyword, const std::string& value) {
    out += keyword;
    if (!value.empty()) out += ' ' + value;
    out += '\n';
}

// Whole numbers as numbers; bytes that a number would not give back (such as the
// 00 00 80 00 of cleared scores) as they are.
std::string RealText(const Record& r, Field f) {
    const auto bytes = game::Slice(r, f);
    const double value = game::GetReal(r, f);
    // Encoding the value again and comparing the bytes shows whether a number is enough to restore
    // the field.
    const auto again = game::EncodeReal(value);
    if (!std::equal(again.begin(), again.end(), bytes.begin())) return "bytes:" + Hex(bytes);
    char text[40];
    // 17 significant digits bring a double back exactly, and %g drops needless zeros, so 12 is
    // written as "12".
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// `yes` is the value that counts as set, -1 for keyed and 1 for hidden. Any other nonzero value
// stays a number, so a keyed field of 1 is written "1", not "yes". Flag must be given the same
// `yes` to undo this.
std::string FlagText(int value, int yes) {
    return value == yes ? "yes" : value == 0 ? "no" : std::to_string(value);
}

void WritePuzzle(std::string& out, const Record& r, int number) {
    out += '\n';
    // The number is for the reader's eye: import checks its range but places puzzles by their
    // order in the text.
    Line(out, "puzzle", std::to_string(number));
    Line(out, "title", Escape(game::Slice(r, game::kTitleField)));
    for (const Field& f : game::kPuzzleLines) Line(out, "line", Escape(game::Slice(r, f)));
    Line(out, "key", Escape(game::Slice(r, game::kKeyField)));
    Line(out, "keyed", FlagText(game::GetInt(r, game::kKeyKnownField), -1));
    Line(out, "hidden", FlagText(game::GetInt(r, game::kHiddenLettersField), 1));
    Line(out, "solves", RealText(r, game::kSolveCountField));
    Line(out, "total", RealText(r, game::kTotalTimeField));
    Line(out, "best", RealText(r, game::kBestTimeField));
    Line(out, "by", Escape(game::Slice(r, game::kBestInitialsField)));
}

// ---- reading ----

struct Reader {
    std::string name;
    int line = 0;
    // Being noreturn, it lets callers go on after a failed test as if the value were good, without
    // a return of their own.
    [[noreturn]] void Fail(const std::string& why) const {
        throw ToolError{kStatusProblem, name + ":" + std::to_string(line) + ": " + why};
    }
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::vector<std::uint8_t> ParseHex(const Reader& in, std::string_view text) {
    // An even length keeps text[i + 1] inside the text in the loop below. An empty text passes and
    // gives no bytes.
    if (text.size() % 2 != 0) in.Fail("an odd number of hex digits");
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) in.Fail("not a hex digit in " + std::string(text));
        out.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
    }
    return out;
}

std::string Unescape(const Reader& in, std::string_view value, int width, std::string_view what) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const auto c = static_cast<unsigned char>(value[i]);
        if (c < 32 || c >= 127) in.Fail("a byte outside printable ASCII in the " + std::string(what) + " (write it as \\xHH)");
        if (c != '\\') {
            out += static_cast<char>(c);
            continue;
        }
        // A doubled backslash gives one, and the extra step skips the second so that it does not
        // start another escape. For \xHH the test on i + 3 makes sure both digits are there, and
        // the index then moves past all four characters: A\x42 gives "AB".
        if (i + 1 < value.size() && value[i + 1] == '\\') {
            out += '\\';
            ++i;
        } else if (i + 3 < value.size() && value[i + 1] == 'x' && HexDigit(value[i + 2]) >= 0 &&
                   HexDigit(value[i + 3]) >= 0) {
            out += static_cast<char>(HexDigit(value[i + 2]) * 16 + HexDigit(value[i + 3]));
            i += 3;
        } else {
            in.Fail("a backslash that starts neither \\\\ nor \\xHH in the " + std::string(what));
        }
    }
    // Measured after the escapes are undone, so \x07 takes one character of the field, not four.
    if (out.size() > static_cast<std::size_t>(width))
        in.Fail("the " + std::string(what) + " is longer than " + std::to_string(width) + " characters");
    return out;
}

long Integer(const Reader& in, std::string_view text, long low, long high, std::string_view what) {
    // strtol needs a terminating NUL, which a view into the text does not have.
    const std::string s(text);
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an older error would otherwise look
    // like this one's.
    errno = 0;
    const long v = std::strtol(s.c_str(), &end, 10);
    // The empty text needs its own test, since strtol would give 0 with the end pointer on the
    // NUL. The end test refuses trailing characters, as in "12x".
    if (s.empty() || *end != '\0' || errno != 0 || v < low || v > high)
        in.Fail("the " + std::string(what) + " must be a whole number from " + std::to_string(low) + " to " +
                std::to_string(high) + ", not '" + s + "'");
    return v;
}

int Flag(const Reader& in, std::string_view text, int yes, std::string_view what) {
    if (text == "yes") return yes;
    if (text == "no") return 0;
    // The range is that of a signed 16-bit number; this takes back the plain numbers FlagText
    // writes.
    return static_cast<int>(Integer(in, text, -32768, 32767, what));
}

std::array<std::uint8_t, 4> RealBytes(const Reader& in, std::string_view text, std::string_view what) {
    // The form RealText uses for bytes that a number would not restore; they are returned as
    // given, without passing through a double.
    if (text.substr(0, 6) == "bytes:") {
        const auto bytes = ParseHex(in, text.substr(6));
        if (bytes.size() != 4) in.Fail("the " + std::string(what) + " needs 4 bytes, as bytes:HHHHHHHH");
        return {bytes[0], bytes[1], bytes[2], bytes[3]};
    }
    const std::string s(text);
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // The finite test refuses "inf" and "nan", and also a number too large for a double, which
    // strtod turns into infinity.
    if (s.empty() || *end != '\0' || !std::isfinite(v))
        in.Fail("the " + std::string(what) + " must be a number or bytes:HHHHHHHH, not '" + s + "'");
    return game::EncodeReal(v);
}

// One puzzle block as it is read: which fields have been given.
struct PuzzleBlock {
    // Starts as zero bytes, which is what a field keeps when its line is left out, apart from the
    // initials that ImportText sets when it opens the block.
    Record record{};
    // Both the count of "line" lines so far and the index of the next one in kPuzzleLines.
    int lines = 0;
    // These three must be given exactly once. The hidden, solves, total, best and by lines have no
    // flag: they may be missing, and a repeated one replaces the value before it.
    bool title = false, key = false, keyed = false;
    int startLine = 0;
};

struct Parsed {
    // Header fields the text does not mention keep what NewHeader gives them.
    Record header = game::NewHeader();
    std::array<bool, game::kPlayerCount> playerGiven{};
    std::vector<Record> puzzles;
    // The puzzle being read; it enters `puzzles` only through ClosePuzzle, so that list holds
    // checked blocks alone.
    std::optional<PuzzleBlock> open;
    std::vector<std::uint8_t> after;
    // Never set together with a non-empty `after`: a file either ends inside its counted records
    // or goes on past them.
    std::optional<long> length;
};

void ClosePuzzle(Parsed& p, Reader& in) {
    // Callers need not ask whether a puzzle is open; before the first one this does nothing.
    if (!p.open) return;
    const PuzzleBlock& b = *p.open;
    const int at = in.line;
    // Something missing has no line of its own, so the failure is reported at the block's "puzzle"
    // line. The current line is put back once the tests pass.
    in.line = b.startLine;
    if (!b.title) in.Fail("the puzzle has no title line (an empty one is written \"title\")");
    if (b.lines != 4)
        in.Fail("the puzzle has " + std::to_string(b.lines) + " line lines; it needs 4");
    if (!b.key) in.Fail("the puzzle has no key line");
    if (!b.keyed) in.Fail("the puzzle has no keyed line");
    in.line = at;
    // `b` refers into p.open, so the record is copied out before the reset destroys it.
    p.puzzles.push_back(b.record);
    p.open.reset();
}

void PuzzleField(PuzzleBlock& b, const Reader& in, std::string_view keyword, std::string_view value) {
    Record& r = b.record;
    auto once = [&](bool& given) {
        if (given) in.Fail("a second " + std::string(keyword) + " line in one puzzle");
        given = true;
    };
    // The field's own width is the limit, so a text too long for it fails instead of being cut.
    auto text = [&](Field f, std::string_view what) {
        game::SetText(r, f, Unescape(in, value, f.width, what));
    };
    auto real = [&](Field f) { game::SetRealBytes(r, f, RealBytes(in, value, keyword)); };
    if (keyword == "title") {
        once(b.title);
        text(game::kTitleField, "title");
    } else if (keyword == "line") {
        // Keeps the index below at 0 to 3, since the count goes up as each line is stored.
        if (b.lines == 4) in.Fail("a fifth line in one puzzle");
        text(game::kPuzzleLines[b.lines++], "line");
    } else if (keyword == "key") {
        once(b.key);
        text(game::kKeyField, "key");
    } else if (keyword == "keyed") {
        once(b.keyed);
        game::SetInt(r, game::kKeyKnownField, Flag(in, value, -1, "keyed value"));
    } else if (keyword == "hidden") {
        game::SetInt(r, game::kHiddenLettersField, Flag(in, value, 1, "hidden value"));
    } else if (keyword == "solves") {
        real(game::kSolveCountField);
    } else if (keyword == "total") {
        real(game::kTotalTimeField);
    } else if (keyword == "best") {
        real(game::kBestTimeField);
    } else if (keyword == "by") {
        text(game::kBestInitialsField, "initials");
    } else {
        in.Fail("'" + std::string(keyword) + "' is not a field of a puzzle");
    }
}

void HeaderField(Parsed& p, const Reader& in, std::string_view keyword, std::string_view value) {
    // Header lines are refused once a puzzle has begun, whether it is still open or already
    // closed.
    if (!p.puzzles.empty() || p.open) in.Fail("'" + std::string(keyword) + "' belongs before the first puzzle");
    Record& h = p.header;
    if (keyword == "marker") {
        h[0] = static_cast<std::uint8_t>(Integer(in, value, 0, 255, "marker"));
    } else if (keyword == "reserve") {
        const auto bytes = ParseHex(in, value);
        // The copy below writes as many bytes as were given, so the count must match the field
        // exactly: 130 bytes, or 260 hex digits.
        if (bytes.size() != static_cast<std::size_t>(kReserve.width))
            in.Fail("the reserve needs " + std::to_string(kReserve.width) + " bytes");
        std::copy(bytes.begin(), bytes.end(), game::Slice(h, kReserve).begin());
    } else {  // player K LAST INITIALS
        // Blank initials are padding only, so the line may end after the record number.
        const std::size_t a = value.find(' ');
        if (a == std::string_view::npos) in.Fail("a player line is: player ENTRY LAST-RECORD INITIALS");
        // For "player 0 12 AB" the value is "0 12 AB": a is 1 and b is 4, so the entry is 0, the
        // last record 12 and the initials start at 5. For "0 12" no second blank is found and b
        // becomes the size, 4.
        std::size_t b = value.find(' ', a + 1);
        if (b == std::string_view::npos) b = value.size();
        const auto k = static_cast<std::size_t>(Integer(in, value.substr(0, a), 0, game::kPlayerCount - 1, "entry"));
        if (p.playerGiven[k]) in.Fail("player entry " + std::to_string(k) + " is given twice");
        p.playerGiven[k] = true;
        const int entry = static_cast<int>(k);
        game::SetInt(h, game::PlayerLastRecord(entry),
                     static_cast<int>(Integer(in, value.substr(a + 1, b - a - 1), -32768, 32767, "last record")));
        // Without the min, a line that ends after the record number would ask substr to start past
        // its end, which throws.
        game::SetText(h, game::PlayerInitialsField(entry), Unescape(in, value.substr(std::min(b + 1, value.size())), 3, "initials"));
    }
}

}  // namespace

std::string ExportText(const FileImage& image, const std::string& name) {
    const int count = CountedRecords(image);
    if (count < 1) throw ToolError{kStatusProblem, name + ": not a puzzle file (no QUILL-RIDDLE header)"};
    const std::int64_t records = std::int64_t{count} * game::kRecordLength;
    // ImportText holds "after" bytes to the same limit. For a file shorter than its records the
    // difference is negative and passes.
    if (image.length - records > kMaxBytesAfterRecords)
        throw ToolError{kStatusProblem, name + ": " + std::to_string(image.length - records) +
                                            " bytes after its last puzzle; see what check says"};
    const Record header = RecordOf(image, 1);
    std::string out = "# A QUILL-RIDDLE puzzle file; quillriddle-puzzles import makes the same file of it.\n";
    out += std::string(kExportFormatLine) + "\n";
    Line(out, "marker", std::to_string(header[0]));
    for (int k = 0; k < game::kPlayerCount; ++k) {
        const auto entry = game::Slice(header, game::PlayerEntry(k));
        // An entry of zero bytes is free and gets no line. The entry numbers written here start at
        // 0, while CheckProblems counts them from 1.
        if (std::all_of(entry.begin(), entry.end(), [](std::uint8_t b) { return b == 0; })) continue;
        Line(out, "player",
             std::to_string(k) + " " + std::to_string(game::GetInt(header, game::PlayerLastRecord(k))) + " " +
                 Escape(game::Slice(header, game::PlayerInitialsField(k))));
    }
    const auto reserve = game::Slice(header, kReserve);
    if (std::any_of(reserve.begin(), reserve.end(), [](std::uint8_t b) { return b != 0; }))
        Line(out, "reserve", Hex(reserve));
    for (int n = 2; n <= count; ++n) WritePuzzle(out, RecordOf(image, n), n - 1);
    // The puzzles above were written as if complete, with zeros for what the file lacks; this line
    // tells import where to cut them off again.
    if (image.length < records) {
        out += '\n';
        Line(out, "length", std::to_string(image.length));
    } else if (image.length > records) {
        out += '\n';
        const auto start = static_cast<std::size_t>(records);
        const std::span<const std::uint8_t> rest(image.bytes.data() + start, image.bytes.size() - start);
        // The last line takes what is left: 70 bytes give lines of 32, 32 and 6.
        for (std::size_t i = 0; i < rest.size(); i += kHexPerLine)
            Line(out, "after", Hex(rest.subspan(i, std::min<std::size_t>(kHexPerLine, rest.size() - i))));
    }
    return out;
}

std::vector<std::uint8_t> ImportText(std::string_view text, const std::string& name, std::ostream& notes) {
    const AsciiForms ascii = WithAsciiForms(text);
    NoteAsciiForms(notes, ascii, name);
    // From here on `text` points into `ascii`, which must therefore outlive the loop.
    text = ascii.text;
    Reader in{name, 0};
    Parsed p;
    bool formatSeen = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline leaves an empty view, which ends the loop.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++in.line;
        // The carriage return of a CR LF ending goes first, or it would hide the blanks before it.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        while (!line.empty() && line.back() == ' ') line.remove_suffix(1);  // padding, as on export
        if (line.empty() || line[0] == '#') continue;
        if (!formatSeen) {
            if (line != kExportFormatLine)
                in.Fail("not a puzzle file's text: it begins with \"" + std::string(kExportFormatLine) + "\"");
            formatSeen = true;
            continue;
        }
        const std::size_t blank = line.find(' ');
        const std::string_view keyword = line.substr(0, blank);
        // Only the first blank separates; further ones belong to the value, so a title may start
        // with blanks.
        const std::string_view value = blank == std::string_view::npos ? std::string_view{} : line.substr(blank + 1);
        if (keyword == "puzzle") {
            if (!p.after.empty() || p.length) in.Fail("a puzzle after the end of the file's records");
            // Closing comes before the count test below, so that the puzzle just finished is in
            // the list.
            ClosePuzzle(p, in);
            Integer(in, value, 1, game::kMaxRecordCount, "puzzle number");
            // The 2 stands for the header and the puzzle about to open; both take a place in the
            // record count.
            if (p.puzzles.size() + 2 > static_cast<std::size_t>(game::kMaxRecordCount))
                in.Fail("more puzzles than a puzzle file can count");
            p.open = PuzzleBlock{};
            p.open->startLine = in.line;
            // The "by" line may be left out, so the initials are set as an empty text here rather
            // than left as zero bytes.
            game::SetText(p.open->record, game::kBestInitialsField, "");
        } else if (keyword == "after" || keyword == "length") {
            // With the puzzle closed, a later field line no longer has a block to go to and is
            // refused.
            ClosePuzzle(p, in);
            if (keyword == "after") {
                if (p.length) in.Fail("both length and after");
                const auto bytes = ParseHex(in, value);
                p.after.insert(p.after.end(), bytes.begin(), bytes.end());
                if (p.after.size() > static_cast<std::size_t>(kMaxBytesAfterRecords))
                    in.Fail("more bytes after the records than export ever writes");
            } else {
                if (p.length || !p.after.empty()) in.Fail("a second length, or both length and after");
                // The long factor makes the product a long before it is passed as the upper bound.
                p.length = Integer(in, value, 1, game::kMaxRecordCount * long{game::kRecordLength},
                                   "length");
            }
        } else if (p.open) {
            PuzzleField(*p.open, in, keyword, value);
        } else if (keyword == "marker" || keyword == "player" || keyword == "reserve") {
            HeaderField(p, in, keyword, value);
        } else {
            in.Fail("'" + std::string(keyword) + "' is not a line of a puzzle file's text");
        }
    }
    if (!formatSeen) in.Fail("empty: a puzzle file's text begins with \"" + std::string(kExportFormatLine) + "\"");
    // The last puzzle has no following line to close it.
    ClosePuzzle(p, in);
    game::SetInt(p.header, game::kRecordCountField, static_cast<int>(p.puzzles.size()) + 1);
    std::vector<std::uint8_t> bytes(p.header.begin(), p.header.end());
    for (const Record& r : p.puzzles) bytes.insert(bytes.end(), r.begin(), r.end());
    if (p.length) {
        const auto cut = static_cast<std::size_t>(*p.length);
        // A length equal to the full size is refused as well, since it would cut nothing.
        if (cut >= bytes.size()) in.Fail("the length is not shorter than the records; leave it out");
        // Export fills in zeros past the end of a short file, so a cut through other bytes would
        // lose something the text states.
        if (std::any_of(bytes.begin() + static_cast<std::ptrdiff_t>(cut), bytes.end(), [](std::uint8_t b) { return b != 0; }))
            in.Fail("the length cuts off bytes that are not zero");
        bytes.resize(cut);
    }
    bytes.insert(bytes.end(), p.after.begin(), p.after.end());
    // The file is made as the text says, byte for byte; what the game would
    // stumble on is said, as check would say it.
    const FileImage image{bytes, static_cast<std::int64_t>(bytes.size())};
    // Warnings do not stop the import; the bytes are returned all the same.
    for (const std::string& problem : CheckProblems(image))
        notes << kProgram << ": " << name << ": warning: " << problem << "\n";
    if (const auto tail = UncountedTail(image)) notes << kProgram << ": " << name << ": note: " << *tail << "\n";
    return bytes;
}

}  // namespace puzzles
