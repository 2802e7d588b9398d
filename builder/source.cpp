/*
 * Turns UTF-8 source text into a title, headings and body lines in code page 437, or throws
 * BuildError at the first problem met. ParseSource takes each line through DecodeLine, then
 * HeadingLevel, and hands what is no heading to ClassifyBody. The title must come first; after it
 * each heading opens an item, and body lines go to the topic opened last. The later steps see
 * decoded text, so they can compare and cut by bytes.
 */
#include "builder/source.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>

#include "platform/cp437.h"
#include "viewer/document_format.h"

namespace builder {
namespace {

using viewer::kFormFeed;
using viewer::kHeadingMark;
constexpr int kTabStop = 8;

// Control bytes the viewer draws as glyphs; the others act (line ends, page breaks,
// the end-of-file mark, and the printer's bell, backspace, tab and escape) and may not
// be written.
constexpr std::array<std::uint8_t, 8> kActingControls = {
    7, 8, 9, viewer::kLf, viewer::kFormFeed, viewer::kCr, viewer::kEndOfFile, 27};

// Built on first use by inverting the byte-to-character table. The loop runs downwards so that, if
// two bytes show the same character, the lower one is kept.
const std::map<char32_t, std::uint8_t>& GlyphBytes() {
    static const std::map<char32_t, std::uint8_t> table = [] {
        std::map<char32_t, std::uint8_t> t;
        for (int b = 255; b >= 1; --b) {
            auto byte = std::uint8_t(b);
            bool acts = false;
            for (auto c : kActingControls) acts |= c == byte;
            if (!acts) t[platform::Cp437ToUnicode(byte)] = byte;
        }
        return t;
    }();
    return table;
}

// Callers count on this not returning: DecodeLine, for one, uses the code point right after its
// check.
[[noreturn]] void Refuse(std::size_t line, std::string problem) { throw BuildError{line, std::move(problem)}; }

std::string CodePoint(char32_t cp) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", unsigned(cp));
    return buf;
}

// The next UTF-8 code point of `s` from `i`, or nothing for a malformed sequence.
std::optional<char32_t> NextCodePoint(std::string_view s, std::size_t& i) {
    auto b0 = std::uint8_t(s[i]);
    // The high bits of the lead byte tell how many bytes follow; -1 marks a byte that cannot begin
    // a sequence.
    int more = b0 < 0x80 ? 0 : (b0 & 0xE0) == 0xC0 ? 1 : (b0 & 0xF0) == 0xE0 ? 2 : (b0 & 0xF8) == 0xF0 ? 3 : -1;
    if (more < 0 || i + std::size_t(more) >= s.size()) return std::nullopt;
    // The shifted mask keeps the payload bits of the lead byte, 0x1F for a two-byte form. C3 A9
    // gives 3, then 3 << 6 | 0x29, which is 0xE9.
    char32_t cp = more == 0 ? b0 : b0 & (0x3F >> more);
    for (int k = 1; k <= more; ++k) {
        auto b = std::uint8_t(s[i + std::size_t(k)]);
        if ((b & 0xC0) != 0x80) return std::nullopt;
        cp = cp << 6 | (b & 0x3F);
    }
    static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    // Refuses forms longer than needed, values past the Unicode range and surrogates. C0 80, for
    // example, decodes to 0, which is below the 0x80 a two-byte form must reach.
    if (cp < kLeast[more] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    i += std::size_t(more) + 1;
    return cp;
}

// One source line as code page 437 bytes: tabs expanded, trailing blanks dropped.
std::string DecodeLine(std::string_view raw, std::size_t line) {
    std::string out;
    for (std::size_t i = 0; i < raw.size();) {
        auto cp = NextCodePoint(raw, i);
        if (!cp) Refuse(line, "not UTF-8 text");
        if (*cp == '\t') {
            // The line so far holds one byte per column, so a tab after 3 characters adds 5 blanks
            // and a tab after 8 adds 8.
            out.append(std::size_t(kTabStop) - out.size() % kTabStop, ' ');
        } else if (*cp == char32_t(kFormFeed) || (*cp >= 0x20 && *cp < 0x7F)) {
            // A form feed passes here because ClassifyBody accepts one that stands alone as a page
            // break.
            out += char(*cp);
        } else if (*cp < 0x20 || *cp == 0x7F) {
            // Glyphs that have control bytes in code page 437 are written in the source as their
            // Unicode characters, never as raw control codes.
            Refuse(line, "control character " + CodePoint(*cp) + " in the text");
        } else {
            auto it = GlyphBytes().find(*cp);
            if (it == GlyphBytes().end()) Refuse(line, "character " + CodePoint(*cp) + " has no code page 437 form");
            out += char(it->second);
        }
    }
    // In a line of blanks nothing is found, and npos + 1 is 0, so the whole line is erased.
    out.erase(out.find_last_not_of(' ') + 1);
    return out;
}

}  // namespace

std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text.substr(0, kMostQuotedCharacters)) platform::AppendCp437Glyph(out, std::uint8_t(c));
    out += '"';
    if (text.size() > kMostQuotedCharacters) out += "...";
    return out;
}

namespace {

// "# ", "## " or "### " at the start: the level, and the text after the blanks.
int HeadingLevel(const std::string& s, std::string& text) {
    std::size_t hashes = s.find_first_not_of('#');
    if (hashes == std::string::npos) hashes = s.size();
    // Four hashes, or hashes running straight into a word, are ordinary text. "##" alone is still
    // level 2, with an empty text that CheckHeading refuses.
    if (hashes == 0 || hashes > 3 || (hashes < s.size() && s[hashes] != ' ')) return 0;
    std::size_t from = s.find_first_not_of(' ', hashes);
    text = from == std::string::npos ? "" : s.substr(from);
    return int(hashes);
}

// Titles and headings stand in the contents, where ".." ends an entry and "~" has
// no place, and in the text, where "~" would make another heading.
void CheckHeading(const std::string& text, std::size_t line, const char* what) {
    if (text.empty()) Refuse(line, std::string(what) + " without heading text");
    if (text.find(kHeadingMark) != std::string::npos)
        Refuse(line, std::string(what) + " holds \"~\", the heading mark the document adds itself: " + Quoted(text));
    if (text.find(viewer::kEntryDots) != std::string::npos)
        Refuse(line, std::string(what) + " holds \"..\", which ends an entry in the contents: " + Quoted(text));
}

BodyLine ClassifyBody(const std::string& s, std::size_t line) {
    if (s.empty()) return {LineKind::Empty, line, ""};
    if (s == "---" || s == std::string(1, kFormFeed)) return {LineKind::PageBreak, line, ""};
    if (s.find(kFormFeed) != std::string::npos)
        Refuse(line, "a form feed (page break) must stand alone on its line");
    // The first mark is enough to judge the line: in "a~b~" it stands before the end, so the line
    // is refused.
    std::size_t mark = s.find(kHeadingMark);
    if (mark != std::string::npos && mark + 1 != s.size())
        Refuse(line, "\"~\" may only end a line, to highlight it");
    if (mark != std::string::npos) {
        std::string text = s.substr(0, mark);
        text.erase(text.find_last_not_of(' ') + 1);
        if (text.empty()) Refuse(line, "a highlighted line without text before its \"~\"");
        return {LineKind::Highlight, line, text};
    }
    // Tabs are already expanded, so a line indented by a tab is kept as well.
    return {s[0] == ' ' ? LineKind::Kept : LineKind::Paragraph, line, s};
}

}  // namespace

Source ParseSource(std::string_view text) {
    // A byte order mark left in place would count as the first character of the title line, where
    // "#" must stand.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    Source src;
    std::size_t line = 0;
    while (!text.empty()) {
        std::size_t nl = text.find('\n');
        std::string_view raw = text.substr(0, nl);
        // A last line without a newline takes all that remains. A newline at the very end adds no
        // further empty line.
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        ++line;
        std::string s = DecodeLine(raw, line);

        std::string headingText;
        int level = HeadingLevel(s, headingText);
        // Lines count from 1, so 0 can stand for a title not yet seen.
        if (src.titleLine == 0) {
            if (s.empty()) continue;
            if (level != 1) Refuse(line, "the source must begin with its title line: # TITLE");
            CheckHeading(headingText, line, "the title");
            src.titleLine = line;
            src.title = headingText;
            continue;
        }
        if (level == 1) Refuse(line, "a second title line (the title was given on line " + std::to_string(src.titleLine) + ")");
        if (level == 2 || level == 3) {
            CheckHeading(headingText, line, level == 2 ? "a group heading" : "a topic");
            src.items.push_back(SourceItem{level == 2, line, headingText, {}});
            continue;
        }
        BodyLine body = ClassifyBody(s, line);
        // Only a topic can hold text. Empty lines before the first topic or below a group heading
        // are dropped, and anything else there is refused.
        if (src.items.empty() || src.items.back().group) {
            if (body.kind == LineKind::Empty) continue;
            Refuse(line, "text of a topic without heading: begin each topic with its heading line, ### HEADING");
        }
        src.items.back().body.push_back(std::move(body));
    }
    src.lineCount = line;
    // For a text without any lines the number is still 0, which BuildError reads as no line to
    // blame.
    if (src.titleLine == 0) Refuse(line, "the source is empty: it needs a title line (# TITLE) and topics");
    bool anyTopic = false;
    for (const auto& item : src.items) anyTopic |= !item.group;
    if (!anyTopic) Refuse(line, "the source holds no topic (### HEADING)");
    return src;
}

}  // namespace builder
