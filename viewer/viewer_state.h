// All state of the viewer: one record that lives for the whole run.
#pragma once
#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos_file.h"
#include "platform/host.h"
#include "viewer/document_format.h"

namespace viewer {

// Column band and message positions of one screen width.
struct Layout {
    int width;
    int textFirstCol;   // text and help pages
    int listFirstCol;   // topic list
    int lastCol;        // last column a page row is drawn to
    int pointerCol;     // the selection pointer ">"
    int barLastCol;     // last column of a page-break bar
    int messageCol;     // legend, hint line and row-24 messages
    int blankCol;       // where row 24 is blanked
};

// The bands of text and contents lines are the document's.
inline constexpr Layout kLayout80{kBand80.columns, kBand80.textFirstCol, kBand80.listFirstCol, kBand80.lastCol,
                                  21, 59, 21, 21};
inline constexpr Layout kLayout40{kBand40.columns, kBand40.textFirstCol, kBand40.listFirstCol, kBand40.lastCol,
                                  2, 40, 2, 1};

// The screen has 25 rows, or 24 on a display that has no more.
inline constexpr int kFullRows = 25, kFewestRows = 24;

enum class ScreenKind { TopicList, Text, Help };
enum class EndState { No, Yes, Backing };

struct Colours {
    int text = 7;        // 0-15
    int topic = 15;      // 0-15
    int background = 1;  // 0-7
};

inline std::uint8_t TextAttribute(const Colours& c) { return std::uint8_t(c.background * 16 + c.text); }
inline std::uint8_t TopicAttribute(const Colours& c) { return std::uint8_t(c.background * 16 + c.topic); }
// Text that a search found: black on a background of the text colour, as reverse
// video reads (a monochrome display shows black on white as reverse), never on the
// page's own background nor black on black, whatever the colour keys chose.
inline std::uint8_t FoundAttribute(const Colours& c) {
    for (const int back : {c.text & 7, c.topic & 7, 7})
        if (back != 0 && back != c.background) return std::uint8_t(back * 16);
    return 3 * 16;  // the page is white (7) and so are both colours: black on cyan
}

// A place in the document: volume letter first, then the byte offset.
struct DocumentPosition {
    std::uint8_t letter = 0;
    std::uint32_t offset = 0;
    // NOLINTNEXTLINE(modernize-use-nullptr): clang-tidy 14 takes the 0 that the defaulted <=> compares with for a pointer.
    friend constexpr auto operator<=>(const DocumentPosition&, const DocumentPosition&) = default;
};

inline constexpr std::size_t kWindowSize = 10240;

struct Document {
    std::string dir = ".";  // where the files are looked up
    std::string name;       // the name field, 1 to 8 characters
    std::vector<std::uint8_t> contents;
    std::vector<LookupEntry> lookup;
};

// The document's volumes by letter, opened together with its contents at the start:
// a document rebuilt meanwhile cannot mix into the one being read.
struct Volume {
    std::uint8_t openLetter = kFirstVolume;
    std::array<platform::DosFile, kMaxVolumes> files{};
    platform::DosFile contents;  // kept to tell whether its name still names this document
};

// Positions in the window are signed so that "two bytes before the start" can be written.
struct TextWindow {
    std::array<std::uint8_t, kWindowSize> bytes{};
    std::int64_t start = 0;   // volume offset of bytes[0]
    std::int64_t length = 0;  // text bytes held, the end-of-file mark not counted
    bool holdsEnd = false;
};

struct TopicListState {
    bool hasTopic = false;
    std::size_t topicStart = 0;  // first non-blank character of the selected entry
    std::size_t topicEnd = 0;    // the CR that ends its ".." line
    std::size_t selectedEntry = 0;
    std::size_t listTop = 0;
    std::size_t pageEnd = 0;
};

struct TextViewState {
    std::int64_t topLine = 0;
    std::int64_t pageEnd = 0;
};

// A mark is clear while its letter is 0.
struct PrintMarks {
    DocumentPosition start, end;
};

// Finding text in the text view.
struct SearchState {
    std::string needle;             // the text last asked for
    bool hitShown = false;          // a hit of the needle was shown: it is highlighted on any page
    DocumentPosition shownTop;      // the first row of the page that showed it
    DocumentPosition hit;           // where the last hit begins
    std::int64_t hitLineStart = 0;  // the start of the line holding it
    // Row 1 keeps the heading of the hit's topic when it lies before the page.
    bool headingKept = false;
    std::string heading;  // that heading's text, as much as a row shows
    bool legendCovered = false;     // row 25 holds the field or a miss
};

struct Viewer {
    platform::Host* host = nullptr;
    Layout layout = kLayout80;
    int rows = kFullRows;   // of the screen, laid out by the display's
    int columnsAsked = 0;   // --columns: 40 or 80 kept whatever the display; 0 follows it
    bool monochrome = false;
    Colours colours;
    EndState endReached = EndState::No;
    int pointerRow = 1, pointerCol = 1;
    Document doc;
    Volume volume;
    TextWindow window;
    TopicListState list;
    TextViewState text;
    PrintMarks marks;
    SearchState search;
};

// The rows of every screen follow from the screen's: the legend on the last row,
// messages on the one above, the text and help pages above them; the topic list
// leaves two more rows, its hint line on the last of them.
inline int TextRows(const Viewer& v) { return v.rows - 2; }
inline int ListRows(const Viewer& v) { return v.rows - 5; }
inline int HintRow(const Viewer& v) { return v.rows - 2; }
inline int MessageRow(const Viewer& v) { return v.rows - 1; }
inline int LegendRow(const Viewer& v) { return v.rows; }

// Ctrl+C at a wait that honours the break key: unwinds to the program's top.
struct BreakKey {};

}  // namespace viewer
