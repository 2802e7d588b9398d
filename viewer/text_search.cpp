#include "viewer/text_search.h"

#include <algorithm>
#include <array>
#include <vector>

#include "viewer/document_files.h"
#include "viewer/keyboard.h"
#include "viewer/screen_services.h"
#include "viewer/text_view.h"
#include "viewer/viewer_texts.h"

namespace viewer {
namespace {

constexpr std::uint8_t kEsc = 27, kEnter = 13, kBackspace = 8;
// The field and the miss message cover exactly the legend.
constexpr std::size_t kRowWidth = kLegendText.size();

constexpr std::array<std::uint8_t, 256> kFold = [] {
    std::array<std::uint8_t, 256> t{};
    for (int i = 0; i < 256; ++i) t[std::size_t(i)] = std::uint8_t(i >= 'A' && i <= 'Z' ? i + 32 : i);
    return t;
}();

void WriteBottomRow(Viewer& v, std::string text) {
    text.resize(kRowWidth, ' ');
    WriteMessage(v, LegendRow(v), v.layout.messageCol, text);
    v.search.legendCovered = true;
}

// The last volume of the document: the highest letter the lookup table names.
std::uint8_t LastVolumeLetter(const Viewer& v) {
    std::uint8_t last = kFirstVolume;
    for (const LookupEntry& e : v.doc.lookup)
        if (IsVolumeLetter(e.letter)) last = std::max(last, e.letter);
    return last;
}

// The start of the line holding block index `i`, if an LF lies before it in the block.
std::optional<std::int64_t> LineStartInBlock(const std::vector<std::uint8_t>& block, std::size_t i,
                                             std::int64_t blockOffset) {
    auto first = block.begin(), end = block.begin() + std::ptrdiff_t(i);
    auto lf = std::find(std::make_reverse_iterator(end), std::make_reverse_iterator(first), kLf);
    if (lf == std::make_reverse_iterator(first)) return std::nullopt;
    return blockOffset + (lf.base() - first);
}

// Reads the open volume in window-sized blocks from `from`. Each block is read with
// the needle's length more, so that a text across two blocks is found in the first.
// Found, Missed at the volume's end, or Abandoned by Esc.
SearchOutcome FindInVolume(Viewer& v, std::int64_t from, std::int64_t lineStart, std::string_view needle) {
    const std::size_t n = needle.size();
    std::vector<std::uint8_t> folded(n);
    std::transform(needle.begin(), needle.end(), folded.begin(),
                   [](char c) { return kFold[static_cast<std::uint8_t>(c)]; });
    std::vector<std::uint8_t> block(kWindowSize + n);
    for (std::int64_t pos = from, blocks = 1;; pos += std::int64_t(kWindowSize), ++blocks) {
        const std::size_t got = ReadBlock(v, pos, block);
        const bool last = got < block.size();
        // The last byte read may be the volume's end-of-file mark: no text ends on it.
        const std::size_t text = got == 0 ? 0 : got - 1;
        const std::size_t starts = last ? (text >= n ? text - n + 1 : 0) : kWindowSize;
        for (std::size_t i = 0; i < starts; ++i) {
            if (kFold[block[i]] != folded[0]) continue;
            std::size_t k = 1;
            while (k < n && kFold[block[i + k]] == folded[k]) ++k;
            if (k < n) continue;
            return {SearchEnd::Found, SearchHit{v.volume.openLetter, pos + std::int64_t(i),
                                                LineStartInBlock(block, i, pos).value_or(lineStart)}};
        }
        if (last) return {SearchEnd::Missed, {}};
        lineStart = LineStartInBlock(block, kWindowSize, pos).value_or(lineStart);
        if (blocks % kBlocksPerKeyLook == 0 && EscPressed(v, BreakCheck::On)) return {SearchEnd::Abandoned, {}};
    }
}

// The heading line of the topic a hit lies in: the line of the last heading mark at
// or before the end of the hit's line.
struct TopicHeading {
    std::int64_t lineStart;  // in the volume
    std::string text;        // before the mark, as much as a row shows
};

std::optional<TopicHeading> HeadingOf(Viewer& v, const SearchHit& hit) {
    LoadWindow(v, hit.lineStart);
    const std::int64_t lineEnd = ScanForward(v, hit.offset - hit.lineStart, kCr);
    const BackwardHit mark = ScanBackward(v, lineEnd, kHeadingMark);
    if (!mark.found) return std::nullopt;
    const std::int64_t markOffset = v.window.start + mark.pos;
    // LineStart may load an earlier window: offsets are taken from the window it leaves.
    const std::int64_t inWindow = LineStart(v, mark.pos);
    const std::int64_t start = v.window.start + inWindow;
    const auto rowWidth = std::int64_t(v.layout.lastCol - v.layout.textFirstCol + 1);
    std::vector<std::uint8_t> text(std::size_t(std::min(markOffset - start, rowWidth)));
    text.resize(ReadBlock(v, start, text));
    return TopicHeading{start, std::string(text.begin(), text.end())};
}

// Shows the page of a hit with the heading of its topic in view: from the heading
// line when the hit's line is then on the page, else from the hit's line with the
// heading kept on row 1.
void ShowHit(Viewer& v, const SearchHit& hit) {
    SearchState& s = v.search;
    const std::optional<TopicHeading> heading = HeadingOf(v, hit);
    s.hitShown = true;
    s.hit = {hit.letter, std::uint32_t(hit.offset)};
    s.hitLineStart = hit.lineStart;
    s.headingKept = false;
    if (heading) {
        s.shownTop = {hit.letter, std::uint32_t(heading->lineStart)};
        ShowTextFrom(v, heading->lineStart);
        if (hit.lineStart < v.window.start + v.text.pageEnd) return;
        s.headingKept = true;
        s.heading = heading->text;
    }
    s.shownTop = {hit.letter, std::uint32_t(hit.lineStart)};
    ShowTextFrom(v, hit.lineStart);
}

}  // namespace

std::optional<std::string> AskSearchText(Viewer& v) {
    platform::Screen& screen = v.host->screen;
    std::string typed;
    for (;;) {
        WriteBottomRow(v, std::string(kFindLabel) + typed);
        screen.cursorRow = LegendRow(v);
        screen.cursorCol = v.layout.messageCol + int(kFindLabel.size() + typed.size());
        screen.cursorVisible = true;
        const platform::KeyText key = ReadKey(v, BreakCheck::On);
        if (key == kNewLayout) RedrawText(v);
        if (key.size() != 1) continue;
        const auto ch = static_cast<std::uint8_t>(key[0]);
        if (ch == kEsc || ch == kEnter) {
            screen.cursorVisible = false;
            if (ch == kEsc) return std::nullopt;
            return typed;
        }
        if (ch == kBackspace && !typed.empty()) typed.pop_back();
        if (ch >= 32 && ch < 127 && typed.size() < kSearchFieldLength) typed += char(ch);
    }
}

SearchOutcome FindText(Viewer& v, std::int64_t from, std::int64_t fromLineStart, std::string_view needle) {
    const std::uint8_t last = LastVolumeLetter(v);
    for (;;) {
        if (!needle.empty()) {
            const SearchOutcome o = FindInVolume(v, from, fromLineStart, needle);
            if (o.end != SearchEnd::Missed) return o;
        }
        if (v.volume.openLetter >= last) return {SearchEnd::Missed, {}};
        if (EnsureVolume(v, std::uint8_t(v.volume.openLetter + 1)) == VolumeResult::Abandoned)
            return {SearchEnd::Abandoned, {}};
        from = fromLineStart = 0;
    }
}

bool SearchFromView(Viewer& v, SearchKey key) {
    SearchState& s = v.search;
    if (key == SearchKey::Ask) {
        std::optional<std::string> typed = AskSearchText(v);
        UncoverLegend(v);
        if (!typed) return true;
        // Enter on an empty field looks for the last text again.
        if (!typed->empty()) {
            s.needle = *typed;
            s.hitShown = false;
        }
    }
    if (s.needle.empty()) return true;

    const std::uint8_t home = v.volume.openLetter;
    const DocumentPosition top{home, std::uint32_t(v.window.start + v.text.topLine)};
    std::int64_t from = top.offset, lineStart = top.offset;
    // The same text again, with the view where the last hit left it: on from that hit.
    if (s.hitShown && s.shownTop == top) {
        from = s.hit.offset + 1;
        lineStart = s.hitLineStart;
    }
    const SearchOutcome found = FindText(v, from, lineStart, s.needle);
    if (found.end == SearchEnd::Found) {
        ShowHit(v, found.hit);
        return true;
    }
    // The window still holds the page shown before; its volume must be the open one.
    if (v.volume.openLetter != home && EnsureVolume(v, home) == VolumeResult::Abandoned) return false;
    RedrawText(v);
    if (found.end == SearchEnd::Missed) {
        WriteBottomRow(v, std::string(kSearchMiss) + s.needle);
        Beep(v);
    }
    return true;
}

void UncoverLegend(Viewer& v) {
    if (!v.search.legendCovered) return;
    WriteMessage(v, LegendRow(v), v.layout.messageCol, kLegendText);
    v.search.legendCovered = false;
}

}  // namespace viewer
