/*
 * Edits a Screen as a stream of bytes dictates. ScreenChange spends one byte on the kind of edit,
 * and the chosen helper draws rows, columns, lengths, attributes and letters from the same stream
 * through StreamRange and StreamByte, which move its position on. A used-up stream yields zeros,
 * so an edit under way still ends, with the lowest value of each range. Rows and columns count
 * from 1, and the screen needs two rows or more, since MoveBand picks two different ones.
 */
#include "screen_script.h"

#include <algorithm>
#include <vector>

namespace platform {
namespace {

std::uint8_t AnyAttr(ByteStream& in) { return static_cast<std::uint8_t>(StreamByte(in)); }

// Attributes that matter most: plain, the viewer's and the game's, and the
// monochrome marks (underline 0x01, reverse 0x70, blank 0x00 and 0x77).
std::uint8_t LikelyAttr(ByteStream& in) {
    constexpr std::uint8_t kCommon[] = {0x07, 0x17, 0x1F, 0x0F, 0x1E, 0x70, 0x01, 0x00, 0x77, 0x4E, 0x09, 0x78};
    const std::uint8_t pick = StreamByte(in);
    // Picks below 160 of 256, five in eight, take a common attribute: 100 % 12 is 4, giving 0x1E.
    // A used-up stream gives 0x07.
    return pick < 160 ? kCommon[pick % sizeof kCommon] : AnyAttr(in);
}

std::uint8_t Letter(ByteStream& in) {
    const std::uint8_t b = StreamByte(in);
    if (b < 200) return static_cast<std::uint8_t>('a' + b % 26);
    return b < 230 ? std::uint8_t{' '} : b;  // blanks and any byte, control codes too
}

void Text(Screen& s, ByteStream& in, int row, int col, int len, std::uint8_t attr) {
    for (int c = col; c < col + len && c <= s.cols; ++c) ScreenAt(s, row, c) = {Letter(in), attr};
}

// A line of words in a band, the rest of the band's row blank.
void TextLine(Screen& s, ByteStream& in, int row, int first, int last, std::uint8_t attr) {
    const int len = StreamRange(in, 0, last - first + 1);
    for (int c = first; c <= last; ++c) {
        // The byte is read only inside the line's length; about one in six there leaves a gap
        // between words.
        const bool word = c < first + len && StreamByte(in) % 6 != 0;
        ScreenAt(s, row, c) = {word ? static_cast<std::uint8_t>('a' + StreamByte(in) % 26) : std::uint8_t{' '}, attr};
    }
}

void MoveBand(Screen& s, ByteStream& in) {
    const int top = StreamRange(in, 1, s.rows - 1);
    const int bottom = StreamRange(in, top + 1, s.rows);
    const int height = bottom - top + 1;
    int k = StreamRange(in, 1, height - 1);
    if (StreamByte(in) & 1) k = -k;
    // A copy, because source and target rows overlap: moved in place, a row could be overwritten
    // before it is read.
    std::vector<Cell> band(s.cells.begin() + (top - 1) * s.cols, s.cells.begin() + bottom * s.cols);
    const std::uint8_t attr = LikelyAttr(in);
    const int first = StreamRange(in, 1, s.cols), last = StreamRange(in, first, s.cols);
    for (int r = 0; r < height; ++r) {
        // A positive k moves the band up. Rows 3 to 7 with k = 2: rows 3 to 5 take 5 to 7, while 6
        // and 7 have no source and get new text. k is smaller than the height, so at least one row
        // survives.
        const int from = r + k;
        Cell* dst = &ScreenAt(s, top + r, 1);
        if (from >= 0 && from < height) {
            std::copy_n(&band[static_cast<std::size_t>(from * s.cols)], s.cols, dst);
        } else {
            std::fill_n(dst, s.cols, Cell{' ', attr});
            TextLine(s, in, top + r, first, last, attr);
        }
    }
    // Some moved rows change too.
    for (int n = StreamRange(in, 0, 2); n > 0; --n)
        TextLine(s, in, StreamRange(in, top, bottom), first, last, LikelyAttr(in));
}

void Page(Screen& s, ByteStream& in) {
    const int top = StreamRange(in, 1, s.rows), bottom = StreamRange(in, top, s.rows);
    const int first = StreamRange(in, 1, s.cols), last = StreamRange(in, first, s.cols);
    const std::uint8_t attr = LikelyAttr(in);
    for (int r = top; r <= bottom; ++r) TextLine(s, in, r, first, last, attr);
}

void BlankRun(Screen& s, ByteStream& in) {
    const int row = StreamRange(in, 1, s.rows), col = StreamRange(in, 1, s.cols);
    const int len = StreamRange(in, 1, s.cols);
    const std::uint8_t attr = StreamByte(in) & 1 ? LikelyAttr(in) : AnyAttr(in);
    const std::uint8_t ch = StreamByte(in) & 1 ? 0 : ' ';
    for (int c = col; c < col + len && c <= s.cols; ++c) ScreenAt(s, row, c) = {ch, attr};
}

void MixedRun(Screen& s, ByteStream& in) {
    const int row = StreamRange(in, 1, s.rows), col = StreamRange(in, 1, s.cols);
    const std::uint8_t a = LikelyAttr(in), b = LikelyAttr(in);
    for (int c = col, n = StreamRange(in, 1, 30); n > 0 && c <= s.cols; ++c, --n)
        ScreenAt(s, row, c) = {Letter(in), StreamByte(in) % 3 == 0 ? b : a};
}

void Cursor(Screen& s, ByteStream& in) {
    s.cursorVisible = StreamByte(in) % 4 != 0;
    s.cursorRow = StreamRange(in, 1, s.rows);
    s.cursorCol = StreamRange(in, 1, s.cols);
    s.cursorShape = StreamByte(in) & 1 ? CursorShape::Insert : CursorShape::Normal;
}

// A typed letter: at the cursor, which moves on.
void Typed(Screen& s, ByteStream& in) {
    if (!ScreenContains(s, s.cursorRow, s.cursorCol)) return;
    ScreenAt(s, s.cursorRow, s.cursorCol) = {Letter(in), LikelyAttr(in)};
    // In the last column the cursor stays, so the next letter typed overwrites this one.
    if (s.cursorCol < s.cols) ++s.cursorCol;
}

}  // namespace

bool StreamEmpty(const ByteStream& in) { return in.at >= in.size; }

std::uint8_t StreamByte(ByteStream& in) { return StreamEmpty(in) ? 0 : in.data[in.at++]; }

int StreamRange(ByteStream& in, int lo, int hi) {
    if (hi <= lo) return lo;
    // Two bytes, high first, read in separate statements so that their order is fixed. Bytes 1 and
    // 2 in [1, 25] give 258 % 25 = 8, so 9.
    const int high = StreamByte(in);
    const int b = high << 8 | StreamByte(in);
    return lo + b % (hi - lo + 1);
}

void ScreenChange(Screen& s, ByteStream& in) {
    // On a used-up stream this picks MoveBand, which then shifts row 2 into row 1 and blanks row
    // 2.
    switch (StreamByte(in) % 9) {
        case 0: MoveBand(s, in); break;
        case 1: Page(s, in); break;
        case 2: BlankRun(s, in); break;
        case 3: MixedRun(s, in); break;
        case 4: Cursor(s, in); break;
        case 5: Typed(s, in); break;
        case 6: Text(s, in, StreamRange(in, 1, s.rows), StreamRange(in, 1, s.cols), StreamRange(in, 1, 6), AnyAttr(in)); break;
        case 7: ScreenFill(s, Cell{' ', LikelyAttr(in)}); break;
        default: break;  // nothing changes
    }
}

}  // namespace platform
