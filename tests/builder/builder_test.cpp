// pagelamp-build: sources laid out as documents and loaded back with the viewer's own
// code, the page numbers of the contents, and every kind of refusal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "builder/assemble.h"
#include "builder/source.h"
#include "builder/wrap.h"
#include "builder/write_document.h"
#include "tests/viewer/viewer_fixture.h"
#include "viewer/document_files.h"
#include "viewer/text_view.h"
#include "viewer/topic_list.h"

namespace fs = std::filesystem;
using viewer_test::Rig;
using viewer_test::TempDir;
using viewer_test::TextRows;

namespace {

// Groups, a two-line entry, topics too short to keep the heading before them 48 bytes
// away, highlighted lines, kept and bulleted lines, a page break and UTF-8 glyphs.
const char* const kSource = R"(# A Test Document

## First group

### Opening
The first topic's paragraph is long enough to be filled over several lines of the
text, at word boundaries, whatever the width of the layout.

  F2    EXIT: leave the game, closing the puzzle file that is open first
  - a bullet item that is long enough to need wrapping under its own text
Keys of solve mode~
More text after a highlighted line.
---
After the page break: ░▒▓ █ é ü ½ ►

### A heading long enough for two lines
Short.

### Tiny
x

### Ends highlighted
y
Last line~

## Second group

### After the group
Text of the last group.

### Last
The end.
)";

// Group headings are left out, so that index k here matches entry k of the lookup table and of the
// viewer's topic list.
std::vector<std::string> Headings(const builder::Source& src) {
    std::vector<std::string> h;
    for (const auto& item : src.items)
        if (!item.group) h.push_back(item.heading);
    return h;
}

// Binary mode keeps CR LF and the end mark as written. A file that cannot be opened reads as
// empty, which ExpectLinesFit reports as a failure.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The entry's text in the contents: its lines up to the "..", blanks run together.
std::string EntryText(const viewer::Viewer& v) {
    const auto& c = v.doc.contents;
    std::string text;
    for (std::size_t i = v.list.topicStart; i < v.list.topicEnd; ++i) {
        // A heading may not hold "..", as the refusals below check, so the first pair of dots ends
        // the entry's text; a single dot is kept.
        if (c[i] == '.' && i + 1 < c.size() && c[i + 1] == '.') break;
        // Line ends count as blanks, so an entry spread over two lines reads as its one-line
        // heading.
        char ch = c[i] == '\r' || c[i] == '\n' ? ' ' : char(c[i]);
        if (ch != ' ' || (!text.empty() && text.back() != ' ')) text += ch;
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// Every line ends with CR LF, the file with its end-of-file mark, and no line is wider
// than `width` (text after ".." in the contents and the "~" take no column).
void ExpectLinesFit(const std::string& file, int width, bool contents, const std::string& what) {
    ASSERT_FALSE(file.empty()) << what;
    EXPECT_EQ(file.back(), viewer::kEndOfFile) << what;
    std::string_view text(file.data(), file.size() - 1);
    std::size_t lineNo = 0;
    while (!text.empty()) {
        std::size_t end = text.find("\r\n");
        // Fatal because the loop cannot go on without a line end: `end` would be npos and the cuts
        // below meaningless.
        ASSERT_NE(end, std::string_view::npos) << what << ": the text does not end with CR LF";
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 2);
        ++lineNo;
        EXPECT_EQ(line.find_first_of("\r\n"), std::string_view::npos) << what << " line " << lineNo;
        // Keeps the first dot of the pair, so "One ....... 1" is measured as the five columns of
        // "One .".
        if (contents && line.find("..") != std::string_view::npos) line = line.substr(0, line.find("..") + 1);
        // The mark is in the file but not on the screen: "Keys of solve mode~" counts as 18
        // columns.
        std::size_t cols = line.size() - std::size_t(std::count(line.begin(), line.end(), '~'));
        EXPECT_LE(cols, std::size_t(width)) << what << " line " << lineNo << ": " << line;
    }
}

// Loads the document with the viewer and walks its topic list both ways: each entry
// is the k-th heading, and opening it shows that heading as the first row.
void ExpectRoundTrip(const fs::path& base, const std::vector<std::string>& headings, int columns) {
    // `base` is the path without extension, and the files must already be on disk. `headings` must
    // not be empty, because size() - 1 below would wrap.
    SCOPED_TRACE(base.string() + " in " + std::to_string(columns) + " columns");
    const viewer::LineBand& band = viewer::BandFor(columns);
    ExpectLinesFit(ReadFile(base.string() + ".CON"), band.ContentsWidth(), true, "contents");
    // Volumes are lettered from A without gaps, so the first missing letter ends the walk.
    for (char letter = 'A'; fs::exists(base.string() + ".DC" + letter); ++letter)
        ExpectLinesFit(ReadFile(base.string() + ".DC" + letter), band.TextWidth(), false, std::string("volume ") + letter);

    std::string script;
    for (std::size_t i = 0; i < headings.size(); ++i) script += "key Enter\n";  // disk prompts
    Rig rig(script, columns);
    ASSERT_EQ(viewer::LoadDocument(rig.v, viewer::ParseDocumentName(base.string())), viewer::LoadResult::Loaded);
    // Fatal, since k indexes both the headings and the viewer's entries from here on.
    ASSERT_EQ(rig.v.doc.lookup.size(), headings.size());
    viewer::StartTopicList(rig.v);
    const int first = rig.v.layout.textFirstCol;
    for (std::size_t k = 0; k < headings.size(); ++k) {
        ASSERT_TRUE(rig.v.list.hasTopic);
        ASSERT_EQ(rig.v.list.selectedEntry, k);
        EXPECT_EQ(EntryText(rig.v), headings[k]);
        // Opening the topic goes through the lookup table, so a wrong volume or offset shows up as
        // a wrong first row. The heading's colour is compared too, as plain text with the same
        // words would otherwise pass.
        ASSERT_TRUE(viewer::BeginTopic(rig.v, k)) << headings[k];
        EXPECT_EQ(TextRows(rig)[0], headings[k]);
        EXPECT_EQ(rig.Attr(1, first), viewer::TopicAttribute(rig.v.colours)) << headings[k];
        viewer::NextTopic(rig.v);
    }
    // NextTopic was also called on the last entry and must have left the selection there.
    EXPECT_EQ(rig.v.list.selectedEntry, headings.size() - 1);
    // The decrement in the condition makes the first k the entry before the last: with three
    // headings k is 1, then 0. Testing before decrementing also keeps the unsigned k from wrapping
    // inside the body.
    for (std::size_t k = headings.size() - 1; k-- > 0;) {
        viewer::PreviousTopic(rig.v);
        ASSERT_EQ(rig.v.list.selectedEntry, k);
        EXPECT_EQ(EntryText(rig.v), headings[k]);
    }
}

// What Build fills in: the assembled files in memory, and the path without extension under which
// they were written.
struct Built {
    TempDir dir;
    fs::path base;
    builder::DocumentFiles files;
};

// The result goes through a parameter because gtest's fatal checks need a function returning void.
// They leave only this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
void Build(Built& b, const std::string& source, const builder::LayoutOptions& opt) {
    try {
        b.files = builder::Assemble(builder::ParseSource(source), opt);
    } catch (const builder::BuildError& e) {
        FAIL() << "refused at line " << e.line << ": " << e.problem;
    }
    b.base = b.dir.path() / "DOC";
    // WriteDocument's result is compared with the empty string, so a problem it returns appears in
    // the failure message.
    ASSERT_EQ(builder::WriteDocument(b.base.string(), b.files), "");
}

TEST(Builder, EveryTopicOpensAtItsHeadingInBothLayoutsAndOverVolumes) {
    const auto headings = Headings(builder::ParseSource(kSource));
    for (int columns : {80, 40}) {
        // The large size holds the whole source in one volume; 450 bytes cut it into three or
        // more, so that topics are also opened across volumes. The 1000 below only tells the two
        // sizes apart.
        for (std::size_t volumeSize : {std::size_t(368640), std::size_t(450)}) {
            Built b;
            builder::LayoutOptions opt;
            opt.columns = columns;
            opt.volumeSize = volumeSize;
            ASSERT_NO_FATAL_FAILURE(Build(b, kSource, opt));
            if (volumeSize < 1000) {
                EXPECT_GE(b.files.volumes.size(), 3u);
                for (const auto& v : b.files.volumes) EXPECT_LE(v.size(), volumeSize);
            } else {
                EXPECT_EQ(b.files.volumes.size(), 1u);
            }
            ExpectRoundTrip(b.base, headings, columns);
        }
    }
}

// Nothing is assembled here: the files in the build directory are compared with headings parsed
// from the source. A heading changed without building the manual again makes this fail.
TEST(Builder, TheShippedManualOpensAtEveryHeadingInBothLayouts) {
    const fs::path source = fs::path(QR_SOURCE_DIR) / "data" / "quill-manual.txt";
    const auto headings = Headings(builder::ParseSource(ReadFile(source)));
    // Keeps a source that has shrunk to a few topics from passing as the manual.
    ASSERT_GE(headings.size(), 10u);
    const fs::path built = fs::path(QR_BINARY_DIR) / "data";
    ExpectRoundTrip(built / "QUILL", headings, 80);
    ExpectRoundTrip(built / "QUILL40", headings, 40);
}

TEST(Builder, TheViewerFindsTheBuiltManualByNameAlone) {
    viewer::DocumentName name = viewer::FindDocument("quill");
    // Both sides are made canonical, so that links or a differently spelled path do not matter.
    // The name itself must come back as typed, in small letters.
    EXPECT_EQ(fs::canonical(name.dir), fs::canonical(fs::path(QR_BINARY_DIR) / "data"));
    EXPECT_EQ(name.name, "quill");
    // A name with a directory is taken as typed.
    EXPECT_EQ(viewer::FindDocument("./QUILL").dir, ".");
}

TEST(Builder, TheLookupTableHoldsEachHeadingsVolumeAndOffset) {
    Built b;
    builder::LayoutOptions opt;
    // Small enough for several volumes, so that the letters in the table are tested and not just
    // the offsets.
    opt.volumeSize = 450;
    ASSERT_NO_FATAL_FAILURE(Build(b, kSource, opt));
    const auto entries = viewer::ParseLookupTable(
        std::span(reinterpret_cast<const std::uint8_t*>(b.files.lookup.data()), b.files.lookup.size()));
    const auto headings = Headings(builder::ParseSource(kSource));
    ASSERT_EQ(entries.size(), headings.size());
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const std::string& vol = b.files.volumes[std::size_t(entries[k].letter - 'A')];
        // One character more than the heading, to take in the mark that must follow it directly.
        EXPECT_EQ(vol.substr(entries[k].offset, headings[k].size() + 1), headings[k] + "~");
        // The heading must begin a line: it is either at the start of its volume or just after a
        // line end.
        EXPECT_TRUE(entries[k].offset == 0 || vol[entries[k].offset - 1] == '\n');
        // No other heading mark where the text view or printing starts looking for this one.
        std::size_t from = entries[k].offset < builder::kMarkClearance ? 0 : entries[k].offset - builder::kMarkClearance;
        // The first mark found from there must be the heading's own, which sits right behind its
        // text. `from` is held at 0 near the start of a volume, where the unsigned subtraction
        // would wrap.
        EXPECT_EQ(vol.find('~', from), entries[k].offset + headings[k].size()) << headings[k];
        // Entries are eight bytes long and begin with four zero bytes. The string is built by
        // count because a literal "\0\0\0\0" would convert to an empty one.
        EXPECT_EQ(b.files.lookup.substr(k * 8, 4), std::string(4, '\0'));
    }
}

// A body line of 40 characters puts A's mark exactly 49 bytes before B: outside the text
// view's look back of 48 bytes, but inside printing's, which starts a byte earlier.
TEST(Builder, AMarkFortyNineBytesBeforeAHeadingIsPushedAway) {
    // The 48 bytes between mark and heading are the 40 characters and four line ends of two bytes.
    auto files = builder::Assemble(builder::ParseSource("# T\n### A\n" + std::string(40, 'x') + "\n### B\nb\n"), {});
    const std::string& vol = files.volumes[0];
    const std::size_t markA = vol.find('~'), headingB = vol.find("B~");
    EXPECT_GT(headingB - markA, 49u);
    // The distance must come from a line of 40 blanks directly before the heading, not from a
    // change to the topic's own text.
    EXPECT_NE(vol.find(std::string(40, ' ') + "\r\nB~"), std::string::npos) << "no line of blanks before B";
}

// The contents entries' page numbers, with pages of ten lines and with page breaks only.
TEST(Builder, PageNumbersCountPrintedLinesAndPageBreaks) {
    const std::string source =
        "# T\n### One\n 1\n 2\n 3\n 4\n 5\n 6\n 7\n 8\n"  // title, empty line, heading, empty line, 8 kept lines
        "### Two\na\n---\nb\n### Three\nc\n";
    struct Case {
        int pageLines;
        std::vector<std::string> entries;
    };
    const Case cases[] = {
        {10, {"One ................................. 1", "Two ................................. 2",
              "Three ............................... 3"}},
        {0, {"One ................................. 1", "Two ................................. 1",
             "Three ............................... 2"}},
    };
    for (const auto& c : cases) {
        builder::LayoutOptions opt;
        opt.pageLines = c.pageLines;
        auto files = builder::Assemble(builder::ParseSource(source), opt);
        // The line ends on both sides make this a match of the whole line, so the number and the
        // length of the dots are checked with it.
        for (const auto& e : c.entries)
            EXPECT_NE(files.contents.find("\r\n" + e + "\r\n"), std::string::npos) << c.pageLines << ": " << e;
    }
}

TEST(Builder, KeptLinesWrapUnderTheirOwnText) {
    struct Case {
        std::string line;
        std::vector<std::string> lines;
    };
    // The width is 20. In the first case the text starts in column 8 after the key, and the next
    // line hangs there: 8 blanks and "the game now" fill it exactly. In the deep hang only 7
    // columns would be left for a word of 17, so it goes under the indent of 1. The address pieces
    // are 18 characters, the width less the indent of 2.
    const Case cases[] = {
        {"  F2    EXIT: leave the game now", {"  F2    EXIT: leave", "        the game now"}},
        {"  - a bullet item to wrap", {"  - a bullet item to", "    wrap"}},
        {" plain kept line to be wrapped", {" plain kept line to", " be wrapped"}},
        {" short  enough", {" short  enough"}},
        // A hang too deep for a word falls back to the line's indent.
        {" key         averyveryverylong", {" key", " averyveryverylong"}},
        // A word wider than the line under its indent is broken there.
        {"  - see https://example.org/a/b/c", {"  - see", "  https://example.or", "  g/a/b/c"}},
        {"  key  https://example.org/a/b/c", {"  key", "  https://example.or", "  g/a/b/c"}},
    };
    for (const auto& c : cases) EXPECT_EQ(builder::WrapKeptLine(c.line, 1, 20), c.lines) << c.line;
}

TEST(Builder, AWordWiderThanTheLineIsBrokenAcrossLines) {
    const std::string url = "https://example.org/a/very/long/path";  // 36 characters
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    // A word too wide starts on a new line and is cut every 20 characters, and what follows joins
    // its last piece: the address gives 20 and 16, and " now" brings the second line to 20 again.
    const Case cases[] = {
        {"see " + url + " now", {"see", "https://example.org/", "a/very/long/path now"}},
        {url, {"https://example.org/", "a/very/long/path"}},
        {std::string(20, 'x') + " y", {std::string(20, 'x'), "y"}},  // exactly a line: not broken
        {std::string(40, 'x') + " y", {std::string(20, 'x'), std::string(20, 'x'), "y"}},
        {"a " + std::string(41, 'x'), {"a", std::string(20, 'x'), std::string(20, 'x'), "x"}},
    };
    for (const auto& c : cases) {
        // Fresh for each case, because AppendWords adds to what the vector already holds.
        std::vector<builder::Word> words;
        builder::AppendWords(words, c.text, 1);
        EXPECT_EQ(builder::FillParagraph(words, 20), c.lines) << c.text;
    }
}

TEST(Builder, ADocumentWithAUrlShowsItWholeOverItsLines) {
    // 94 characters (20 + 70 + 4), so it has to be broken even in the layout of 80 columns.
    const std::string url = "https://example.org/" + std::string(70, 'p') + "/end";
    const std::string source = "# Links\n\n### Where\nRead " + url + " for more.\n\n  " + url + "\n";
    for (int columns : {80, 40}) {
        builder::LayoutOptions opt;
        opt.columns = columns;
        const auto files = builder::Assemble(builder::ParseSource(source), opt);
        const auto width = std::size_t(viewer::BandFor(columns).TextWidth());
        std::string joined;  // the text without its line ends, which the URL must survive
        const std::string& v = files.volumes[0];
        // Takes the volume line by line, leaving out the line ends; whatever follows the last CR
        // LF is not looked at.
        for (std::size_t at = 0, end = 0; (end = v.find("\r\n", at)) != std::string::npos; at = end + 2) {
            EXPECT_LE(end - at, width) << columns << ": " << v.substr(at, end - at);
            joined += v.substr(at, end - at);
        }
        // No blank between "Read" and the address: the line break took its place. The words after
        // it follow its last piece with their blank.
        EXPECT_NE(joined.find("Read" + url + " for more."), std::string::npos) << columns << "\n" << v;
        std::string kept;  // the kept line's pieces, each under its indent
        // Each piece is two characters short of the width because the indent is repeated before
        // it.
        for (std::size_t at = 0; at < url.size(); at += width - 2) kept += "  " + url.substr(at, width - 2);
        EXPECT_NE(joined.find(kept), std::string::npos) << columns << "\n" << v;
    }
}

TEST(Builder, RefusalsQuoteAtMostSixtyCharactersOfTheText) {
    EXPECT_EQ(builder::Quoted("short"), "\"short\"");
    EXPECT_EQ(builder::Quoted(std::string(60, 'q')), "\"" + std::string(60, 'q') + "\"");
    EXPECT_EQ(builder::Quoted(std::string(61, 'q')), "\"" + std::string(60, 'q') + "\"...");
    // The text is quoted from its code page 437 bytes, one byte to a character, so the limit of
    // sixty is not affected by the longer UTF-8 forms.
    EXPECT_EQ(builder::Quoted("caf\x82 \xC4\xC4"), "\"caf\u00E9 \u2500\u2500\"");  // code page 437 shown as UTF-8
    const std::string heading = "A" + std::string(200, 'b') + "Z";
    // The letter A and 59 of the b's make sixty; the Z at the end of the heading must not show. In
    // the last case "T...A" takes five, which leaves 55.
    const std::string quote = "\"A" + std::string(59, 'b') + "\"...";
    const struct Case {
        std::string source, ending;
    } cases[] = {
        {"# T\n### " + heading + "\n", quote},
        {"# T\n### A\n" + heading + "~\n", quote},
        {"# T\n## " + heading + "\n### A\n", quote},
        {"# T..." + heading + "\n### A\n", "\"T...A" + std::string(55, 'b') + "\"..."},
    };
    for (const Case& c : cases) {
        try {
            // Parsing and assembling stand in one try, as a refusal may come from either.
            builder::Assemble(builder::ParseSource(c.source), {});
            ADD_FAILURE() << c.source << ": not refused";
        } catch (const builder::BuildError& e) {
            EXPECT_TRUE(e.problem.ends_with(c.ending)) << e.problem;
        }
    }
}

std::string ManyTopics(int n, const std::string& text = "x") {
    std::string s = "# Many\n";
    for (int i = 1; i <= n; ++i) s += "### Topic " + std::to_string(i) + "\n" + text + "\n";
    return s;
}

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

TEST(Builder, BadSourcesAreRefusedWithTheirLineAndProblem) {
    struct Case {
        const char* what;
        std::string source;
        std::size_t volumeSize;
        std::size_t line;
        std::string problem;
    };
    // One character more than the 40 columns of text in the default layout.
    const std::string longWord(41, 'w');
    const Case cases[] = {
        {"text before any topic", "# T\nstray text\n### A\n", 0, 2, "topic without heading"},
        {"text under a group", "# T\n## G\nstray\n### A\n", 0, 3, "topic without heading"},
        {"an empty topic heading", "# T\n### A\n###\nx\n", 0, 3, "a topic without heading text"},
        {"a kept line indented past the text", "# T\n### A\n" + std::string(40, ' ') + "x\n", 0, 3,
         "an indent of 40 blanks leaves no room for text in lines of 40: \"x\""},
        {"a long highlighted line", "# T\n### A\n" + longWord + "~\n", 0, 3, "cannot be wrapped"},
        {"a heading wider than the text", "# T\n### " + longWord + "\n", 0, 2, "cannot be wrapped"},
        {"a one-word heading too wide for the contents", "# T\n### " + std::string(37, 'h') + "\n", 0, 2,
         "two contents lines"},
        {"385 topics", ManyTopics(385), 0, 2 + 2 * 384, "more topics than the contents can hold"},
        {"27 volumes", ManyTopics(27, std::string(20, 'x')), 64, 2 + 2 * 26, "volume letter would pass Z"},
        {"a topic larger than a volume", "# T\n### A\n" + Repeat("word ", 12) + "\n", 50, 2,
         "more than a volume"},
        {"no title", "\n### A\n", 0, 2, "title line"},
        {"a second title", "# T\n### A\n# U\n", 0, 3, "a second title"},
        {"no topic", "# T\n## G\n", 0, 2, "no topic"},
        {"an empty source", "", 0, 0, "empty"},
        {"a mark inside a line", "# T\n### A\nab~cd\n", 0, 3, "may only end a line"},
        {"a mark in a heading", "# T\n### A~\n", 0, 2, "heading mark"},
        {"dots in a heading", "# T\n### Wait...\n", 0, 2, "\"..\""},
        {"bytes that are not UTF-8", "# T\n### A\n\xff\xfe\n", 0, 3, "not UTF-8"},
        {"a character without a code page 437 form", "# T\n### A\n\xe2\x82\xac\n", 0, 3, "U+20AC"},
        {"a control character", "# T\n### A\na\x1b[0m\n", 0, 3, "control character"},
        {"a form feed inside a line", "# T\n### A\na\fb\n", 0, 3, "form feed"},
    };
    for (const auto& c : cases) {
        builder::LayoutOptions opt;
        if (c.volumeSize) opt.volumeSize = c.volumeSize;
        try {
            builder::Assemble(builder::ParseSource(c.source), opt);
            ADD_FAILURE() << c.what << ": not refused";
        } catch (const builder::BuildError& e) {
            // Not fatal, so that one wrong refusal does not hide the cases after it; `what` tells
            // them apart.
            EXPECT_EQ(e.line, c.line) << c.what << ": " << e.problem;
            EXPECT_NE(e.problem.find(c.problem), std::string::npos) << c.what << ": " << e.problem;
        }
    }
}

// A contents file must stay below 18432 bytes, or the viewer would take its
// end-of-file mark for text; the lookup table is far from full here.
TEST(Builder, ContentsThatWouldPassTheirSizeAreRefusedAtTheFirstItemTooMany) {
    std::vector<std::string> lines{"# T"};
    // 300 topics stay below the 385 refused above for their number, so here it is the long group
    // headings that exhaust the contents.
    for (int g = 0; g < 300; ++g) {
        lines.push_back("## " + std::string(30, char('a' + g % 26)));
        lines.push_back("### H" + std::to_string(g));
    }
    // The first `count` lines as a source. lines[i] is source line i + 1, which lets a refused
    // line number be used as a count below.
    auto joined = [&](std::size_t count) {
        std::string s;
        for (std::size_t i = 0; i < count; ++i) s += lines[i] + "\n";
        return s;
    };
    std::size_t refusedAt = 0;
    try {
        builder::Assemble(builder::ParseSource(joined(lines.size())), {});
        FAIL() << "not refused";
    } catch (const builder::BuildError& e) {
        EXPECT_NE(e.problem.find("more topics than the contents can hold"), std::string::npos) << e.problem;
        refusedAt = e.line;
    }
    // Also keeps the index below in range: a refusedAt of 0 would wrap.
    ASSERT_GT(refusedAt, 2u);
    // Everything before the refused line fits, within one item of the limit.
    std::size_t keep = refusedAt - 1;
    if (lines[keep - 1].rfind("## ", 0) == 0) --keep;  // a group heading needs a topic after it
    auto files = builder::Assemble(builder::ParseSource(joined(keep)), {});
    EXPECT_LT(files.contents.size(), viewer::kContentsMax);
    // The lower bound shows that the refusal did not come early: less than 120 bytes, room for
    // about one more group and topic, were left.
    EXPECT_GT(files.contents.size(), viewer::kContentsMax - 120);
}

}  // namespace
