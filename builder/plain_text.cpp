/*
 * Lays out a parsed source as underlined headings over filled text. PlainText collects the lines
 * in code page 437, where one byte is one character, so wrapping and underlines can simply count
 * bytes; Utf8 converts them when they are joined at the end. AppendBody gathers neighbouring
 * paragraph lines and fills them together once another kind of line, or the end of the topic,
 * comes.
 */
#include "builder/plain_text.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "builder/wrap.h"
#include "platform/cp437.h"

namespace builder {
namespace {

std::string Utf8(const std::string& cp437) {
    std::string out;
    for (const char ch : cp437) platform::AppendCp437Glyph(out, static_cast<std::uint8_t>(ch));
    return out;
}

// A heading as lines of the width, each line underlined by as many `rule` characters.
void AppendHeading(std::vector<std::string>& out, const std::string& heading, std::size_t line, int width,
                   char rule) {
    std::vector<Word> words;
    AppendWords(words, heading, line);
    std::size_t longest = 0;
    for (std::string& l : FillParagraph(words, width)) {
        // One rule follows the last line, as long as the longest: lines of 70 and 12 characters
        // get 70 rule characters.
        longest = std::max(longest, l.size());
        out.push_back(std::move(l));
    }
    out.push_back(std::string(longest, rule));
}

void AppendBody(std::vector<std::string>& out, const std::vector<BodyLine>& body, int width) {
    std::vector<Word> paragraph;
    auto flush = [&] {
        for (std::string& l : FillParagraph(paragraph, width)) out.push_back(std::move(l));
        paragraph.clear();
    };
    for (const BodyLine& b : body) {
        if (b.kind == LineKind::Paragraph) {
            AppendWords(paragraph, b.text, b.line);
            continue;
        }
        // The paragraph so far must come out first to keep the order. The test is needed because
        // filling no words still yields one empty line.
        if (!paragraph.empty()) flush();
        if (b.kind == LineKind::Kept) {
            for (std::string& l : WrapKeptLine(b.text, b.line, width)) out.push_back(std::move(l));
        } else if (b.kind == LineKind::Highlight) {
            std::vector<Word> words;  // without its mark, a line of its own
            AppendWords(words, b.text, b.line);
            for (std::string& l : FillParagraph(words, width)) out.push_back(std::move(l));
        } else if (!out.back().empty()) {
            out.emplace_back();  // an empty line or a page break; never two in a row
        }
    }
    if (!paragraph.empty()) flush();
}

}  // namespace

std::string PlainText(const Source& source, int width) {
    std::vector<std::string> lines;
    AppendHeading(lines, source.title, source.titleLine, width, '=');
    for (const SourceItem& item : source.items) {
        lines.emplace_back();
        AppendHeading(lines, item.heading, item.line, width, item.group ? '=' : '-');
        if (item.group) continue;
        // AppendBody looks at the last line before it adds an empty one, so blank lines at the
        // start of a topic merge into this one.
        lines.emplace_back();
        AppendBody(lines, item.body, width);
        while (lines.back().empty()) lines.pop_back();
    }
    std::string text;
    for (const std::string& l : lines) text += Utf8(l) + "\n";
    return text;
}

}  // namespace builder
