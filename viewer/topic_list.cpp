/*
 * Keeps one entry of the contents text selected and lets keys move it, open it, or mark and print
 * from it. Entries are not held in a table: FindTopic scans the raw bytes for the next one, and
 * NextTopic and PreviousTopic restart it from the right line. The selection is a byte span plus a
 * running index, `selectedEntry`, which is matched by position with the lookup table, so the two
 * must move together. StartTopicList has to run before ShowTopicList, whose loop draws, waits for
 * a key and acts on it.
 */
#include "viewer/topic_list.h"

#include <array>
#include <utility>

#include "platform/key_names.h"
#include "viewer/colour_keys.h"
#include "viewer/document_files.h"
#include "viewer/help_pages.h"
#include "viewer/keyboard.h"
#include "viewer/page_drawing.h"
#include "viewer/print_topics.h"
#include "viewer/screen_services.h"
#include "viewer/text_view.h"
#include "viewer/viewer_texts.h"

namespace viewer {
namespace {

// A page key moves by this many entries, not by what fits on the screen.
constexpr int kPageSteps = 10;

std::span<const std::uint8_t> Contents(const Viewer& v) { return v.doc.contents; }

// The start of the line after the one holding `pos`.
std::size_t NextLine(std::span<const std::uint8_t> text, std::size_t pos) {
    while (pos < text.size() && text[pos] != kCr) ++pos;
    // Steps over the CR and the byte after it. With no CR left this gives size + 2, beyond the
    // text, so a caller must compare it before indexing; FindTopic finds nothing from there.
    return pos + 2;
}

// The nearest ".." at or before `from`; none when the scan reaches the text's first byte.
std::optional<std::size_t> BackToDots(std::span<const std::uint8_t> text, std::size_t from) {
    if (text.empty()) return std::nullopt;
    // The pair tested is i - 1 and i, so ending at i = 1 still covers the first two bytes.
    for (std::size_t i = std::min(from, text.size() - 1); i > 0; --i)
        if (text[i - 1] == kEntryDots[0] && text[i] == kEntryDots[1]) return i - 1;
    return std::nullopt;
}

// The nearest CR at or before `from`. Index 0 is not looked at, so on the text's first line there
// is none.
std::optional<std::size_t> BackToCr(std::span<const std::uint8_t> text, std::size_t from) {
    if (text.empty()) return std::nullopt;
    for (std::size_t i = std::min(from, text.size() - 1); i > 0; --i)
        if (text[i] == kCr) return i;
    return std::nullopt;
}

void Select(Viewer& v, const TopicSpan& t) {
    v.list.topicStart = t.start;
    v.list.topicEnd = t.end;
}

enum class ListKey { Leave, Next, Previous, NextPage, PreviousPage, Open, Help, TextColour, TopicColour,
                     BackgroundColour, MarkStart, MarkEnd, PrintAll };

// The digits follow the numeric keypad: 2 and 8 move by one entry, 3 and 9 by a page. A new key
// needs the array size raised too, or the list does not compile.
const std::array<std::pair<platform::KeyText, ListKey>, 13> kListKeys = {{
    {platform::KeyText(1, 27), ListKey::Leave},
    {platform::KeyText(1, '2'), ListKey::Next},
    {platform::KeyText(1, '8'), ListKey::Previous},
    {platform::KeyText(1, '3'), ListKey::NextPage},
    {platform::KeyText(1, '9'), ListKey::PreviousPage},
    {platform::KeyText(1, 13), ListKey::Open},
    {platform::ExtendedKey(platform::kScanF1), ListKey::Help},
    {platform::ExtendedKey(platform::kScanF5), ListKey::TextColour},
    {platform::ExtendedKey(platform::kScanF7), ListKey::TopicColour},
    {platform::ExtendedKey(platform::kScanF9), ListKey::BackgroundColour},
    {platform::ExtendedKey(platform::kScanF2), ListKey::MarkStart},
    {platform::ExtendedKey(platform::kScanF4), ListKey::MarkEnd},
    {platform::ExtendedKey(platform::kScanF6), ListKey::PrintAll},
}};

// The keys that work whether or not the contents hold a topic entry.
bool NeedsNoTopic(ListKey key) {
    return key == ListKey::Help || key == ListKey::TextColour || key == ListKey::TopicColour ||
           key == ListKey::BackgroundColour || key == ListKey::PrintAll;
}

// Opening and marking need the selected entry's lookup entry; without it only a beep.
bool HasLookupEntry(Viewer& v) {
    if (v.list.selectedEntry < v.doc.lookup.size()) return true;
    Beep(v);
    return false;
}

// F5, F7, F9: the colours change and the whole page shows them at once; nothing on a
// monochrome display.
bool StepColour(Viewer& v, ColourKey which) {
    if (v.monochrome) return false;
    ChangeColour(v.colours, which);
    ColourPage(v, ScreenKind::TopicList);
    return true;
}

std::optional<ListKey> ListKeyOf(const platform::KeyText& key) {
    for (const auto& [text, action] : kListKeys)
        if (text == key) return action;
    return std::nullopt;
}

// Esc: the screen is left blank, bright white on black.
void LeaveViewer(Viewer& v) {
    BlankScreen(v);
    CloseDocument(v);
    RestoreCursor(v);
}

}  // namespace

// `start` survives line ends, so an entry wrapped over several lines begins at its first one; an
// empty line drops it. Take "GUIDE", an empty line and "Intro..1", with two-byte line ends: the CR
// at 5 is followed by another at 7, the search starts afresh at 9, and the result is {9, 17}.
std::optional<TopicSpan> FindTopic(std::span<const std::uint8_t> text, std::size_t from) {
    const std::size_t n = text.size();
    std::size_t pos = from, start = 0;
    bool started = false;
    while (pos < n) {
        while (pos < n && text[pos] == ' ') ++pos;
        if (pos >= n) break;
        if (!started) {
            started = true;
            // On an empty line the candidate start moves past its two-byte end.
            start = text[pos] == kCr ? pos + 2 : pos;
        }
        for (; pos < n; ++pos) {
            if (text[pos] == kCr) {
                std::size_t next = pos + 2;
                if (next < n && text[next] == kCr) {
                    // An empty line ends the run: what came before was a heading.
                    started = false;
                    next += 2;
                }
                pos = next;
                break;
            }
            if (text[pos] == kEntryDots[0] && pos + 1 < n && text[pos + 1] == kEntryDots[1]) {
                std::size_t end = pos;
                while (end < n && text[end] != kCr) ++end;
                return TopicSpan{start, end};
            }
        }
    }
    return std::nullopt;
}

void StartTopicList(Viewer& v) {
    v.list = TopicListState{};
    // Without an entry `hasTopic` stays false: the moves then return at once, and the key loop
    // accepts only Esc and the NeedsNoTopic keys.
    if (auto t = FindTopic(Contents(v), 0)) {
        v.list.hasTopic = true;
        Select(v, *t);
    }
}

// Searches from the line below the entry's last one. At the last entry nothing is found and both
// span and index stay as they are, so the page key can call this ten times without a check.
void NextTopic(Viewer& v) {
    if (!v.list.hasTopic) return;
    auto t = FindTopic(Contents(v), NextLine(Contents(v), v.list.topicEnd));
    if (!t) return;
    Select(v, *t);
    ++v.list.selectedEntry;
}

// There is no backward scan for entries, so this finds the dots of the entry two before and takes
// the next entry from there. With C selected after A and B, `before` is at B's dots and
// `twoBefore` at A's, and FindTopic from the line below A gives B.
void PreviousTopic(Viewer& v) {
    if (!v.list.hasTopic) return;
    auto text = Contents(v);
    std::optional<std::size_t> before = BackToDots(text, v.list.topicStart);
    // Leaving the line first keeps a longer run of dots in it from being taken for the entry
    // before.
    std::optional<std::size_t> lineAbove = before ? BackToCr(text, *before) : std::nullopt;
    std::optional<std::size_t> twoBefore = lineAbove ? BackToDots(text, *lineAbove) : std::nullopt;
    std::optional<TopicSpan> t;
    if (twoBefore) {
        t = FindTopic(text, NextLine(text, *twoBefore));
    } else {
        // Back at the top: the first entry, with the headings above it in view again.
        v.list.listTop = 0;
        t = FindTopic(text, 0);
    }
    if (t) Select(v, *t);
    // Stays at 0 when the first entry was already selected, since the search from the top finds
    // that one again.
    if (v.list.selectedEntry > 0) --v.list.selectedEntry;
}

// Draws, checks how far the page got and, if the entry's end lies beyond it, drops one line at the
// top and draws again. The loop ends because `listTop` grows with every further round and may not
// pass `topicStart`.
void DrawTopicList(Viewer& v) {
    TopicListState& l = v.list;
    auto text = Contents(v);
    for (;;) {
        // The selection has moved above the page, so its first character becomes the top.
        if (l.hasTopic && l.listTop > l.topicStart) l.listTop = l.topicStart;
        PageText page{text, std::int64_t(l.listTop), std::int64_t(text.size()), true};
        l.pageEnd = std::size_t(DrawPage(v, page, ScreenKind::TopicList, kLegendTopicList));
        if (!l.hasTopic || l.pageEnd >= l.topicEnd) return;
        std::size_t next = NextLine(text, l.listTop);
        // An entry taller than the list cannot be shown whole: its first line stays on top.
        if (next > l.topicStart) return;
        l.listTop = next;
    }
}

int ShowTopicList(Viewer& v) {
    ColourPage(v, ScreenKind::TopicList);
    bool redraw = true;
    for (;;) {
        if (redraw) DrawTopicList(v);
        // Set back on every turn; a case clears it only when the page is unchanged, as after a
        // beep or a colour key on a monochrome display.
        redraw = true;
        DiscardTypeAhead(v);
        const platform::KeyText typed = ReadKey(v, BreakCheck::Off);
        if (typed == kNewLayout) {
            ColourPage(v, ScreenKind::TopicList);
            continue;
        }
        std::optional<ListKey> key = ListKeyOf(typed);
        // Tested before the check for entries, so that Esc also works on a list that has none.
        if (key == ListKey::Leave) {
            LeaveViewer(v);
            return 0;
        }
        // Without any entry there is nothing to move to or open.
        if (!key || (!v.list.hasTopic && !NeedsNoTopic(*key))) {
            redraw = false;
            continue;
        }
        switch (*key) {
            case ListKey::Next: NextTopic(v); break;
            case ListKey::Previous: PreviousTopic(v); break;
            case ListKey::NextPage:
                for (int i = 0; i < kPageSteps; ++i) NextTopic(v);
                break;
            case ListKey::PreviousPage:
                for (int i = 0; i < kPageSteps; ++i) PreviousTopic(v);
                break;
            case ListKey::Open:
                // The result is kept in `redraw` as well: after a beep the page is still as it
                // was.
                if (!(redraw = HasLookupEntry(v))) break;
                OpenTopic(v, v.list.selectedEntry);
                ColourPage(v, ScreenKind::TopicList);
                break;
            case ListKey::MarkStart:
                if ((redraw = HasLookupEntry(v))) MarkStart(v);
                break;
            case ListKey::MarkEnd:
                if ((redraw = HasLookupEntry(v))) MarkEnd(v);
                break;
            case ListKey::PrintAll:
                // The whole document ends with the last entry's volume: none, nothing to print.
                if (v.doc.lookup.empty()) {
                    Beep(v);
                    redraw = false;
                } else {
                    PrintDocument(v);
                }
                break;
            case ListKey::Help:
                ShowHelp(v, HelpFrom::TopicList);
                ColourPage(v, ScreenKind::TopicList);
                break;
            case ListKey::TextColour: redraw = StepColour(v, ColourKey::Text); break;
            case ListKey::TopicColour: redraw = StepColour(v, ColourKey::Topic); break;
            case ListKey::BackgroundColour: redraw = StepColour(v, ColourKey::Background); break;
            // Esc has already returned above; listing it makes the switch name every ListKey.
            case ListKey::Leave: break;
        }
    }
}

}  // namespace viewer
