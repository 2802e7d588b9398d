/*
 * Draws one screenful of the topic list, the text or a help page, cell by cell, from a span of
 * bytes. DrawPage walks the bytes with a Pen, acting on line ends, form feeds and heading marks,
 * until the rows are full or the bytes end; then EndOfText and FinishRows settle the rows below.
 * The viewer's endReached carries over from one call to the next and decides whether the end
 * message is written, beeps or is blanked, so it must be settled before FinishRows runs.
 */
#include "viewer/page_drawing.h"

#include <algorithm>

#include "viewer/screen_services.h"
#include "viewer/viewer_texts.h"

namespace viewer {
namespace {

constexpr std::uint8_t kBar = 22;

// The drawing cursor of one DrawPage run.
struct Pen {
    int row = 1;
    int col = 1;
    int firstCol = 1;
    // Counts the row being drawn too; the page is full when it drops to 0.
    int rowsLeft = 0;
    std::uint8_t attr = 0;
};

// Cells past the band's last column are not drawn: long lines are cut there.
void Draw(Viewer& v, Pen& pen, std::uint8_t ch) {
    // The column then stays at lastCol + 1, so a later FillTo up to lastCol adds nothing to a cut
    // line.
    if (pen.col > v.layout.lastCol) return;
    PutCell(v, pen.row, pen.col, ch, pen.attr);
    ++pen.col;
}

// Goes on from the pen's column, so what is already drawn on the row stays.
void FillTo(Viewer& v, Pen& pen, int lastCol, std::uint8_t ch) {
    for (; pen.col <= lastCol; ++pen.col) PutCell(v, pen.row, pen.col, ch, pen.attr);
}

// The end is exclusive, so equal bounds mean that nothing is found.
bool InFound(const PageText& page, std::int64_t pos) { return pos >= page.foundFrom && pos < page.foundTo; }

// The text before a heading mark, back to the line's start, turns to the topic colour;
// found text in a heading stays as found.
void RecolourHeading(Viewer& v, const Pen& pen, const PageText& page, std::int64_t mark) {
    // The mark comes after its heading, which is already on the screen in the text colour, so the
    // cells are read back and rewritten. With firstCol 21, "Intro~" leaves the pen at column 26,
    // and columns 25 down to 21 are recoloured.
    const std::uint8_t topic = TopicAttribute(v.colours);
    int col = pen.col - 1;
    for (std::int64_t i = mark - 1; i >= 0 && page.bytes[std::size_t(i)] != kLf && col >= pen.firstCol;
         --i, --col) {
        if (InFound(page, i)) continue;
        platform::Cell cell = GetCell(v, pen.row, col);
        PutCell(v, pen.row, col, cell.ch, topic);
    }
}

// The old pointer is blanked before the new one is drawn; the other way round, a pointer staying
// on its row would be erased.
void MovePointer(Viewer& v, int row) {
    const std::uint8_t topic = TopicAttribute(v.colours);
    PutCell(v, v.pointerRow, v.pointerCol, ' ', topic);
    PutCell(v, row, v.layout.pointerCol, '>', topic);
    v.pointerRow = row;
    v.pointerCol = v.layout.pointerCol;
}

bool InSelectedTopic(const Viewer& v, std::int64_t pos) {
    return v.list.hasTopic && pos >= std::int64_t(v.list.topicStart) && pos < std::int64_t(v.list.topicEnd);
}

// Stops on the CR without taking it, so that the main loop still ends the row there.
std::int64_t LineEnd(const PageText& page, std::int64_t pos, std::int64_t limit) {
    while (pos < limit && page.bytes[std::size_t(pos)] != kCr) ++pos;
    return pos;
}

// The host is told the function keys the legend names, as the game tells its own.
void TellLegendKeys(Viewer& v, std::string_view legend) {
    // A legend that matches no entry still sends its facts, with an empty command list.
    pc::HostFacts facts;
    facts.mode = pc::FactsMode::Document;
    for (const LegendKey& k : kLegendKeys)
        if (k.legend == legend) facts.commands.push_back({std::string(k.key), std::string(k.label)});
    v.host->ShowFacts(facts);
}

// In the list, a pending start mark is asked about before an end mark, and either request takes
// the message row whatever endReached says.
void FinishRows(Viewer& v, ScreenKind kind, std::string_view legend) {
    const Layout& l = v.layout;
    WriteMessage(v, LegendRow(v), l.messageCol, legend);
    TellLegendKeys(v, legend);
    if (kind == ScreenKind::TopicList) {
        WriteMessage(v, HintRow(v), l.messageCol, kHintTopicList);
        if (v.marks.start.letter != 0)
            WriteMessage(v, MessageRow(v), l.messageCol, kAskLastTopic);
        else if (v.marks.end.letter != 0)
            WriteMessage(v, MessageRow(v), l.messageCol, kAskFirstTopic);
        else if (v.endReached != EndState::Yes)
            WriteMessage(v, MessageRow(v), l.blankCol, kMessageBlanks);
    } else if (v.endReached != EndState::Yes) {
        // Not done at Yes, which would wipe the end message EndOfText has just written.
        WriteMessage(v, MessageRow(v), l.blankCol, kMessageBlanks);
    }
}

// The text ended before the rows did.
void EndOfText(Viewer& v, Pen& pen, ScreenKind kind, bool limitIsEnd) {
    if (kind == ScreenKind::TopicList) {
        v.endReached = EndState::Yes;
        return;
    }
    pen.attr = TextAttribute(v.colours);
    // The first row is blanked only from the pen onwards, the rows below it from column 1 over the
    // full width.
    for (; pen.row <= TextRows(v); ++pen.row, pen.col = 1) FillTo(v, pen, v.layout.width, ' ');
    // The bytes ran out, but not at the end of the text, so no end is reported.
    if (!limitIsEnd) {
        v.endReached = EndState::No;
        return;
    }
    if (kind == ScreenKind::Text) {
        // Shown again without a beep when the end was already reached: a window load
        // in between has blanked the message row.
        std::string_view message = kEndOfText;
        if (v.endReached == EndState::Yes) message.remove_suffix(1);
        WriteMessage(v, MessageRow(v), v.layout.messageCol, message);
    }
    v.endReached = EndState::Yes;
}

}  // namespace

// Returns the position after the last byte consumed, where the next page can go on. A page whose
// last row is filled by the final line counts as full, so endReached becomes No even if no text
// follows.
std::int64_t DrawPage(Viewer& v, const PageText& page, ScreenKind kind, std::string_view legend) {
    const bool list = kind == ScreenKind::TopicList;
    const std::uint8_t textAttr = TextAttribute(v.colours), topicAttr = TopicAttribute(v.colours);
    const std::uint8_t foundAttr = FoundAttribute(v.colours);
    const std::int64_t limit = std::clamp<std::int64_t>(page.limit, 0, std::int64_t(page.bytes.size()));
    // Done before drawing, so that reaching the end again on this page shows the message without
    // its beep.
    if (v.endReached == EndState::Backing) v.endReached = EndState::Yes;

    // Skips leading bytes up to 10, so a start that falls on a line's LF does not draw it as a
    // glyph. CR is 13 and form feed 12, so blank lines and page breaks are kept.
    std::int64_t pos = std::max<std::int64_t>(page.start, 0);
    while (pos < limit && page.bytes[std::size_t(pos)] <= 10) ++pos;

    Pen pen;
    pen.firstCol = list ? v.layout.listFirstCol : v.layout.textFirstCol;
    pen.col = pen.firstCol;
    pen.row = 1 + page.rowsAbove;
    // Rows above are left untouched and come off the count: with 23 text rows and one above,
    // drawing covers rows 2 to 23. The count must start at 1 or more, as fullness is tested by
    // reaching exactly 0.
    pen.rowsLeft = (list ? ListRows(v) : TextRows(v)) - page.rowsAbove;
    pen.attr = textAttr;
    bool full = false;
    while (!full && pos < limit) {
        const std::uint8_t b = page.bytes[std::size_t(pos)];
        if (list) {
            pen.attr = InSelectedTopic(v, pos) ? topicAttr : textAttr;
            // Happens only when drawing reaches the topic's first byte; if the topic starts above
            // this page, the pointer is not moved.
            if (v.list.hasTopic && pos == std::int64_t(v.list.topicStart)) MovePointer(v, pen.row);
        } else {
            pen.attr = InFound(page, pos) ? foundAttr : textAttr;
        }
        switch (b) {
            case kCr:
                FillTo(v, pen, v.layout.lastCol, ' ');
                // If the CR is the last byte before the limit, this ends at limit + 1, which also
                // stops the loop.
                pos += 2;  // the CR and its LF
                if (--pen.rowsLeft == 0) {
                    full = true;
                } else {
                    ++pen.row;
                    pen.col = pen.firstCol;
                }
                break;
            case kFormFeed:
                // The line's own CR then blanks whatever is left up to lastCol.
                FillTo(v, pen, v.layout.barLastCol, kBar);
                ++pos;
                break;
            case kHeadingMark:
                // The list and the help pages drop the mark without recolouring.
                if (kind == ScreenKind::Text) RecolourHeading(v, pen, page, pos);
                ++pos;
                break;
            default:
                if (list && b == '.' && pos + 1 < limit && page.bytes[std::size_t(pos + 1)] == '.') {
                    // A title's dot leaders and page number are not shown.
                    Draw(v, pen, ' ');
                    // "Intro....3" shows as "Intro": the jump to the CR passes over the other dots
                    // and the number. A single dot is drawn as it is.
                    pos = LineEnd(page, pos, limit);
                } else {
                    Draw(v, pen, b);
                    ++pos;
                }
        }
    }
    if (full)
        v.endReached = EndState::No;
    else
        EndOfText(v, pen, kind, page.limitIsEnd);
    FinishRows(v, kind, legend);
    return pos;
}

// Draws on row 1, the Pen's default, so a page drawn below needs rowsAbove of at least 1 to leave
// it standing. Bytes go straight to Draw, so a heading mark or CR in it would show as a glyph.
void DrawKeptHeading(Viewer& v, std::string_view heading) {
    Pen pen;
    pen.firstCol = pen.col = v.layout.textFirstCol;
    pen.attr = TopicAttribute(v.colours);
    for (const char c : heading) Draw(v, pen, std::uint8_t(c));
    pen.attr = TextAttribute(v.colours);
    // Clears what a longer heading may have left on the row.
    FillTo(v, pen, v.layout.lastCol, ' ');
}

}  // namespace viewer
