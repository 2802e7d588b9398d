/*
 * Turns a parsed source into the bytes of the volumes, the lookup table and the contents. Topics
 * are placed first, because only writing them out yields each one's volume letter, offset and
 * printed page. The contents then print those pages and the lookup table stores those letters and
 * offsets, both in source order. One VolumeWriter carries the open volume, the page count and the
 * last heading mark from topic to topic. Size tests on volumes and contents keep a byte free for
 * the end-of-file mark, which is added last. A source that does not fit ends the run with a
 * BuildError naming its line.
 */
#include "builder/assemble.h"

#include <stdexcept>

#include "builder/wrap.h"

namespace builder {
namespace {

using viewer::kEndOfFile;
using viewer::kHeadingMark;
using viewer::kLineEnd;
// A page break travels through the line lists as this one-character line; VolumeWriter::Line knows
// it by comparing the whole line.
const std::string kFormFeedLine(1, viewer::kFormFeed);
// The blank and the dots that make an entry's leader, and the blank before the page number.
constexpr std::size_t kLeaderRoom = 1 + viewer::kEntryDots.size() + 1;

// Being noreturn, it lets EntryLines end in a refusal without a return value.
[[noreturn]] void Refuse(std::size_t line, std::string problem) { throw BuildError{line, std::move(problem)}; }

// The text must not be longer than the width, or the unsigned subtraction wraps. Five characters
// in a width of 40 get 17 blanks; an odd blank is left over on the right, where nothing is
// written.
std::string Centred(const std::string& s, int width) {
    return std::string((std::size_t(width) - s.size()) / 2, ' ') + s;
}

std::vector<std::string> CentredParagraph(const std::string& text, std::size_t line, int width) {
    std::vector<Word> words;
    AppendWords(words, text, line);
    std::vector<std::string> lines = FillParagraph(words, width);
    for (auto& l : lines) l = Centred(l, width);
    return lines;
}

// For lines that are kept whole instead of being wrapped; a text exactly as long as the width
// passes.
void CheckFits(const std::string& text, std::size_t line, int width, const char* what) {
    if (text.size() > std::size_t(width))
        Refuse(line, std::string(what) + " of " + std::to_string(text.size()) +
                         " characters cannot be wrapped into lines of " + std::to_string(width) + ": " + Quoted(text));
}

// The body of a topic as lines of the text, without leading or trailing empty lines.
std::vector<std::string> BodyLines(const std::vector<BodyLine>& body, int width) {
    std::vector<std::string> out;
    std::vector<Word> paragraph;
    // Words gather over consecutive paragraph lines and are filled together, so line ends within a
    // source paragraph do not survive. With no words waiting it adds nothing.
    auto flush = [&] {
        if (paragraph.empty()) return;
        for (auto& l : FillParagraph(paragraph, width)) out.push_back(std::move(l));
        paragraph.clear();
    };
    for (const BodyLine& b : body) {
        if (b.kind == LineKind::Paragraph) {
            AppendWords(paragraph, b.text, b.line);
            continue;
        }
        // The waiting paragraph must go out before this line does, or the two would change places.
        flush();
        switch (b.kind) {
            case LineKind::Kept:
                for (auto& l : WrapKeptLine(b.text, b.line, width)) out.push_back(std::move(l));
                break;
            case LineKind::Highlight:
                CheckFits(b.text, b.line, width, "a highlighted line");
                // The mark comes after the width check and is not counted in it. It is the same
                // mark a topic heading ends with, so VolumeWriter records highlighted lines in
                // lastMark too, and PlaceTopics has to keep later headings clear of them.
                out.push_back(b.text + kHeadingMark);
                break;
            case LineKind::Empty: out.push_back(""); break;
            case LineKind::PageBreak: out.push_back(kFormFeedLine); break;
            case LineKind::Paragraph: break;
        }
    }
    // A paragraph that ends the body has no following line to flush it.
    flush();
    while (!out.empty() && out.back().empty()) out.pop_back();
    // Page breaks are not empty strings, so they survive the trimming at both ends. A body of
    // empty lines alone is already gone here, and lead stays 0.
    std::size_t lead = 0;
    while (lead < out.size() && out[lead].empty()) ++lead;
    out.erase(out.begin(), out.begin() + std::ptrdiff_t(lead));
    return out;
}

// The heading line with its mark, an empty line, then the text.
std::vector<std::string> TopicLines(const SourceItem& t, int width) {
    CheckFits(t.heading, t.line, width, "a heading");
    std::vector<std::string> lines{t.heading + kHeadingMark};
    std::vector<std::string> body = BodyLines(t.body, width);
    if (!body.empty()) lines.push_back("");
    lines.insert(lines.end(), body.begin(), body.end());
    return lines;
}

// Has to count just what VolumeWriter::Line appends, since PlaceTopics decides on a volume from
// this sum before it writes anything.
std::size_t ByteCount(const std::vector<std::string>& lines) {
    std::size_t n = 0;
    for (const auto& l : lines) n += l.size() + kLineEnd.size();
    return n;
}

// Writes text lines into volumes, counting printed pages as it goes.
struct VolumeWriter {
    int pageLines;
    std::vector<std::string> volumes{std::string()};
    std::int64_t lastMark = -1;  // offset of the last "~" in the current volume
    // Neither is reset when a new volume opens: page numbers run on through the whole document.
    int page = 1, lineOnPage = 0;

    // Appends one line; returns the printed page it falls on.
    int Line(const std::string& l) {
        if (l == kFormFeedLine) {
            ++page;
            lineOnPage = 1;  // the line end after the form feed
        } else {
            // With 60 lines a page, the 61st line finds lineOnPage at 60 and opens page 2. After a
            // form feed the count starts at 1, so 59 more lines fit. A pageLines of 0 leaves page
            // turns to form feeds.
            if (pageLines > 0 && lineOnPage >= pageLines) {
                ++page;
                lineOnPage = 0;
            }
            ++lineOnPage;
        }
        std::string& v = volumes.back();
        // Taken before the line is appended, while v.size() is still the offset where the line
        // starts.
        if (auto mark = l.rfind(kHeadingMark); mark != std::string::npos) lastMark = std::int64_t(v.size() + mark);
        v += l;
        v += kLineEnd;
        return page;
    }
};

// Where a heading landed. There is one for each item that is not a group, in source order, and
// ContentsText pairs them with the items by position alone.
struct PlacedTopic {
    std::uint8_t letter;
    std::uint32_t offset;
    int page;
};

std::vector<PlacedTopic> PlaceTopics(const Source& src, const LayoutOptions& opt, VolumeWriter& out) {
    const int width = viewer::BandFor(opt.columns).TextWidth();
    // The title opens the first volume; the empty line before the first topic follows it.
    for (const auto& l : CentredParagraph(src.title, src.titleLine, width)) out.Line(l);
    if (out.volumes[0].size() + 1 > opt.volumeSize)
        Refuse(src.titleLine, "the title alone is more than a volume of " + std::to_string(opt.volumeSize) + " holds");

    std::vector<PlacedTopic> placed;
    for (const SourceItem& t : src.items) {
        if (t.group) continue;
        if (placed.size() == viewer::kMaxTopics)
            Refuse(t.line, "more topics than the contents can hold: the lookup table takes " +
                               std::to_string(viewer::kMaxTopics));
        std::vector<std::string> lines = TopicLines(t, width);
        const std::size_t bytes = ByteCount(lines);
        // A topic is never split between volumes, so it must fit an empty one. This also
        // guarantees that moving to a new volume below is enough.
        if (bytes + 1 > opt.volumeSize)
            Refuse(t.line, "the topic takes " + std::to_string(bytes + 1) + " bytes, more than a volume of " +
                               std::to_string(opt.volumeSize) + " holds");
        // An empty line parts it from the topic before; a heading mark closer than
        // kMarkClearance would be found in place of this heading, so it is pushed away
        // with lines of blanks.
        std::size_t pads = 0;
        // The offset the heading would get in the current volume after the parting empty line. The
        // loop only counts pads and moves this offset along; the blanks are written once the topic
        // is known to stay here.
        std::size_t at = out.volumes.back().size() + kLineEnd.size();
        while (out.lastMark >= 0 && at - std::size_t(out.lastMark) <= kMarkClearance) {
            at += std::size_t(width) + kLineEnd.size();
            ++pads;
        }
        if (at + bytes + 1 > opt.volumeSize) {
            if (out.volumes.size() == viewer::kMaxVolumes)
                Refuse(t.line, "the document needs more than " + std::to_string(viewer::kMaxVolumes) +
                                   " volumes: the volume letter would pass " +
                                   char(viewer::VolumeLetter(viewer::kMaxVolumes - 1)));
            out.volumes.emplace_back();
            // The old offset belongs to the volume just left; kept, it would be measured against
            // offsets in the new one. A new volume needs no parting line or pads, so its first
            // heading stands at offset 0.
            out.lastMark = -1;
        } else {
            out.Line("");
            for (std::size_t i = 0; i < pads; ++i) out.Line(std::string(std::size_t(width), ' '));
        }
        // Must be read after the parting lines are written and before the heading is, so that it
        // points at the heading's first byte.
        const auto offset = std::uint32_t(out.volumes.back().size());
        PlacedTopic p{viewer::VolumeLetter(out.volumes.size() - 1), offset, out.Line(lines[0])};
        for (std::size_t i = 1; i < lines.size(); ++i) out.Line(lines[i]);
        placed.push_back(p);
    }
    return placed;
}

// A contents entry: the heading, dot leaders and the page number, over two lines
// when one does not hold them.
std::vector<std::string> EntryLines(const SourceItem& t, int page, int width) {
    const std::string num = std::to_string(page);
    const auto w = std::size_t(width);
    // Fills the line to exactly the width: in 38 columns, a text of 10 and a two-digit page leave
    // 24 dots. Callers first test for kLeaderRoom, which keeps the subtraction from wrapping.
    auto leader = [&](const std::string& text) {
        return text + " " + std::string(w - text.size() - 2 - num.size(), viewer::kEntryDots[0]) + " " + num;
    };
    if (t.heading.size() + kLeaderRoom + num.size() <= w) return {leader(t.heading)};
    std::vector<Word> words;
    AppendWords(words, t.heading, t.line);
    // k words go on the first line, tried from all but the last word downwards, so the first line
    // is as full as the fit allows. A single word cannot be split and is refused.
    for (std::size_t k = words.size() - 1; k >= 1; --k) {
        std::string first, rest = "  ";
        // The second line starts with an indent of two blanks; the comparison below keeps a
        // joining blank from being added straight after it.
        for (std::size_t i = 0; i < words.size(); ++i) {
            std::string& to = i < k ? first : rest;
            if (!to.empty() && to != "  ") to += ' ';
            to += words[i].text;
        }
        if (first.size() <= w && rest.size() + kLeaderRoom + num.size() <= w) return {first, leader(rest)};
    }
    Refuse(t.line, "a heading of " + std::to_string(t.heading.size()) +
                       " characters cannot be wrapped into two contents lines of " + std::to_string(width) + ": " +
                       Quoted(t.heading));
}

std::string ContentsText(const Source& src, const std::vector<PlacedTopic>& placed, int width) {
    std::vector<std::string> lines = CentredParagraph(src.title, src.titleLine, width);
    lines.push_back("");
    std::size_t bytes = ByteCount(lines);
    std::size_t topic = 0;
    for (const SourceItem& item : src.items) {
        std::vector<std::string> add;
        // The empty line after the title means lines.back() exists here. A group right after the
        // title or another group finds an empty line already there and adds no second one.
        if (item.group) {
            CheckFits(item.heading, item.line, width, "a group heading");
            // A heading stands apart from the entries, so the list never selects it.
            if (!lines.back().empty()) add.push_back("");
            add.push_back(item.heading);
            add.push_back("");
        } else {
            add = EntryLines(item, placed[topic++].page, width);
        }
        bytes += ByteCount(add);
        // Tested before the entry is added, with the end-of-file mark counted, so the largest
        // contents allowed are kContentsMax - 1 bytes.
        if (bytes + 1 >= viewer::kContentsMax)
            Refuse(item.line, "more topics than the contents can hold: it would pass " +
                                  std::to_string(viewer::kContentsMax - 1) + " bytes");
        lines.insert(lines.end(), add.begin(), add.end());
    }
    std::string text;
    for (const auto& l : lines) text += l + std::string(kLineEnd);
    return text;
}

}  // namespace

std::size_t MaxSourceBytes(std::size_t volumeSize) {
    return viewer::kMaxVolumes * volumeSize * kMostBytesPerCharacter;
}

DocumentFiles Assemble(const Source& src, const LayoutOptions& opt) {
    // Bad options are the caller's mistake and have no source line to blame, hence no BuildError.
    // Parse in the build program already keeps both values within these ranges.
    if (opt.volumeSize < 2 || opt.volumeSize > viewer::kMaxVolumeSize || opt.pageLines < 0)
        throw std::invalid_argument("volume size or page length out of range");
    VolumeWriter out{opt.pageLines};
    std::vector<PlacedTopic> placed = PlaceTopics(src, opt, out);
    DocumentFiles files;
    files.contents = ContentsText(src, placed, viewer::BandFor(opt.columns).ContentsWidth()) + kEndOfFile;
    for (const auto& p : placed) {
        const auto entry = viewer::LookupEntryBytes({p.letter, p.offset});
        files.lookup.append(entry.begin(), entry.end());
    }
    // Added behind the text, so the offsets already stored in the lookup table stay true.
    for (auto& v : out.volumes) files.volumes.push_back(std::move(v) + kEndOfFile);
    return files;
}

}  // namespace builder
