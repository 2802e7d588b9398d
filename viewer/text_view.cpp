#include "viewer/text_view.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/key_names.h"
#include "viewer/document_files.h"
#include "viewer/help_pages.h"
#include "viewer/keyboard.h"
#include "viewer/page_drawing.h"
#include "viewer/screen_services.h"
#include "viewer/text_search.h"
#include "viewer/viewer_texts.h"

namespace viewer {
namespace {

constexpr std::int64_t kRefillMargin = 2000;
constexpr char kFind = '/', kCtrlF = 6, kFindAgain = 'n';

void DrawText(Viewer& v) {
    const TextWindow& w = v.window;
    PageText page{w.bytes, v.text.topLine, w.length, w.holdsEnd};
    // The text a search found stays highlighted wherever the page shows it; the
    // page the search showed keeps its topic's heading on row 1 when it begins below it.
    const SearchState& s = v.search;
    if (s.hitShown && s.hit.letter == v.volume.openLetter) {
        page.foundFrom = std::int64_t(s.hit.offset) - w.start;
        page.foundTo = page.foundFrom + std::int64_t(s.needle.size());
        if (s.headingKept && s.shownTop == DocumentPosition{s.hit.letter, std::uint32_t(w.start + v.text.topLine)}) {
            DrawKeptHeading(v, s.heading);
            page.rowsAbove = 1;
        }
    }
    v.text.pageEnd = DrawPage(v, page, ScreenKind::Text, kLegendText);
}

// Keeps at least 2000 bytes of text ahead of the first row in the window.
void RefillForward(Viewer& v) {
    TextWindow& w = v.window;
    if (w.holdsEnd || w.length - v.text.topLine >= kRefillMargin) return;
    LoadWindow(v, w.start + v.text.topLine);
    v.text.topLine = 0;
}

void LineUp(Viewer& v) {
    v.text.topLine = LineStart(v, v.text.topLine - 1);
    v.endReached = EndState::Backing;
}

void LineDown(Viewer& v) {
    std::int64_t lf = ScanForward(v, v.text.topLine, kLf);
    // With no line end left the view stays at the end of the text.
    v.text.topLine = lf < v.window.length ? lf + 1 : v.window.length;
}

void PageUp(Viewer& v) {
    std::int64_t pos = v.text.topLine - 2;
    std::int64_t top = 0;
    for (int i = 0; i < TextRows(v); ++i) {
        BackwardHit hit = ScanBackward(v, pos, kLf);
        if (!hit.found) {
            top = 0;
            break;
        }
        top = hit.pos + 1;
        pos = hit.pos - 1;
    }
    v.text.topLine = top;
    v.endReached = EndState::Backing;
}

void PageDown(Viewer& v) { v.text.topLine = v.text.pageEnd; }

// The heading moves may cross the whole volume: Esc stops them (ScanStopped).
void PreviousHeading(Viewer& v) {
    BackwardHit hit = ScanBackward(v, v.text.topLine, kHeadingMark, ScanKeys::EscStops);
    v.text.topLine = hit.found ? LineStart(v, hit.pos, ScanKeys::EscStops) : 0;
    v.endReached = EndState::Backing;
}

void NextHeading(Viewer& v) {
    std::int64_t cr = ScanForward(v, v.text.topLine, kCr, ScanKeys::EscStops);
    std::int64_t mark = ScanForward(v, cr, kHeadingMark, ScanKeys::EscStops);
    v.text.topLine = LineStart(v, mark, ScanKeys::EscStops);
}

using Move = void (*)(Viewer&);
void NoMove(Viewer&) {}

// The keypad digits and their moves; `forward` moves are refused once the end is shown.
struct MoveKey {
    char digit;
    Move move;
    bool forward;
};
constexpr std::array<MoveKey, 9> kMoves = {{
    {'1', NoMove, true},
    {'2', LineDown, true},
    {'3', PageDown, true},
    {'4', PreviousHeading, false},
    {'5', NoMove, false},
    {'6', NextHeading, true},
    {'7', NoMove, true},
    {'8', LineUp, false},
    {'9', PageUp, false},
}};

}  // namespace

void MoveText(Viewer& v, char digit) {
    for (const MoveKey& k : kMoves) {
        if (k.digit != digit) continue;
        if (v.endReached == EndState::Yes && k.forward) return;
        const std::int64_t start = v.window.start, top = v.text.topLine;
        const EndState end = v.endReached;
        try {
            k.move(v);
        } catch (const ScanStopped&) {
            // Stopped by Esc: the page it started from, as it was.
            LoadWindow(v, start);
            v.text.topLine = top;
            v.endReached = end;
            DrawText(v);
            return;
        }
        RefillForward(v);
        if (v.endReached == EndState::Yes) return;
        // Drawing turns "backing" into "yes": a page that still shows the end does not beep again.
        DrawText(v);
        return;
    }
}

bool BeginTopic(Viewer& v, std::size_t entry) {
    const LookupEntry& e = v.doc.lookup.at(entry);
    if (EnsureVolume(v, e.letter) == VolumeResult::Abandoned) return false;
    LoadWindow(v, std::max<std::int64_t>(0, std::int64_t(e.offset) - std::int64_t(kHeadingLead)));
    v.endReached = EndState::No;
    v.text.topLine = LineStart(v, ScanForward(v, 0, kHeadingMark));
    DrawText(v);
    return true;
}

void ShowTextFrom(Viewer& v, std::int64_t offset) {
    LoadWindow(v, offset);
    v.text.topLine = 0;
    v.endReached = EndState::No;
    DrawText(v);
}

void RedrawText(Viewer& v) {
    ColourPage(v, ScreenKind::Text);
    DrawText(v);
}

void OpenTopic(Viewer& v, std::size_t entry) {
    if (!BeginTopic(v, entry)) return;
    for (;;) {
        DiscardTypeAhead(v);
        platform::KeyText key = ReadKey(v, BreakCheck::On);
        UncoverLegend(v);
        if (key == platform::KeyText(1, 27)) return;
        if (key == kNewLayout) {
            RedrawText(v);
            continue;
        }
        if (key == platform::ExtendedKey(platform::kScanF1)) {
            // Help fills the page area, so a page showing the end says so again.
            ShowHelp(v, HelpFrom::TextView);
            RedrawText(v);
        } else if (key.size() != 1) {
            continue;
        } else if (key[0] == kFind || key[0] == kCtrlF || key[0] == kFindAgain) {
            if (!SearchFromView(v, key[0] == kFindAgain ? SearchKey::Again : SearchKey::Ask)) return;
        } else {
            MoveText(v, key[0]);
        }
    }
}

}  // namespace viewer
