/*
 * Builds the help pages as boxed text and turns through them until Esc. Each page is constant
 * data, key caps and text lines placed by page line and column, which HelpPageText lays on a blank
 * grid and frames. HelpCycle picks the pages that suit where F1 was pressed, and ShowHelp builds
 * the current one, gives it to DrawPage and waits for a key.
 */
#include "viewer/help_pages.h"

#include <algorithm>
#include <array>
#include <vector>

#include "viewer/keyboard.h"
#include "viewer/page_drawing.h"
#include "viewer/screen_services.h"
#include "viewer/viewer_texts.h"

namespace viewer {
namespace {

// Inside the frame a page has up to 21 content lines (page lines 2-22) of 36
// characters; the pages use lines 2-21, so that a screen of 24 rows shows them whole.
constexpr int kContentWidth = 36;
constexpr int kFirstContentLine = 2, kLastContentLine = 22;

struct Line {
    int line;  // page line, 2-22
    std::string_view text;
};
// A key cap: three page lines from `line`, its left edge at content column `col` (from 1).
struct Cap {
    int line, col;
    // The edges above and below are drawn six wide, so with its two sides a label of another
    // length would make the cap ragged.
    std::string_view label;  // four characters
};
struct PageDef {
    std::vector<Cap> caps;
    std::vector<Line> lines;
};

// Code page 437: 16 right, 17 left, 24 up, 25 down, 196 and 217 the Enter arrow, 249 a bullet.
const std::vector<Cap> kArrowCaps = {
    {5, 11, " \x18  "}, {5, 20, "PgUp"}, {9, 11, " \x19  "}, {9, 20, "PgDn"}};

// Copies kArrowCaps while it is being initialised, so kArrowCaps must stay defined above the pages
// that use it.
const PageDef kSelectingTopics{
    kArrowCaps,
    {{2, "         Selecting Topics"},
     {14, " 1. Read steps 2 and 3, then press"},
     {15, "    Esc to return to topic list."},
     {17, " 2. Move > to topic using \x19 or \x18"},
     {18, "    (one line at a time) or PgDn or"},
     {19, "    PgUp (one screen at a time)."},
     {21, " 3. Press Enter \x11\xC4\xD9 to see topic."}}};

// Caps are six columns wide, so starting at 6, 16 and 26 they leave four blank columns between
// them and end at column 31 of 36.
const PageDef kPrintingTopics{
    {{5, 6, " F2 "}, {5, 16, " F4 "}, {5, 26, " F6 "}},
    {{2, "          Printing Topics"},
     {10, " To print part of a document:"},
     {12, " 1. Move > to first topic to be"},
     {13, "    printed and press F2."},
     {15, " 2. Move > to last topic to be"},
     {16, "    printed and press F4."},
     {18, " To print the entire document,"},
     {19, " press F6."}}};

const PageDef kChangingColors{
    {{5, 6, " F5 "}, {5, 16, " F7 "}, {5, 26, " F9 "}},
    {{2, "          Changing Colors"},
     {10, " To change colors, return to"},
     {11, " topics, and then press:"},
     {13, "  \xF9 F5 to change text color."},
     {15, "  \xF9 F7 to change the color of the"},
     {16, "    selected topic."},
     {18, "  \xF9 F9 to change the background"},
     {19, "    color."}}};

const PageDef kDisplayingTopics{
    kArrowCaps,
    {{2, "         Displaying Topics"},
     {14, " \xF9 To scroll screen one line at a"},
     {15, "   time, use \x19 or \x18 keys."},
     {17, " \xF9 To scroll screen one page at a"},
     {18, "   time, use PgDn or PgUp keys."}}};

const PageDef kLocatingTopics{
    {{5, 6, "Esc "}, {5, 16, " \x11- "}, {5, 26, " -\x10 "}},
    {{2, "          Locating Topics"},
     {10, " \xF9 To locate a previous topic, use"},
     {11, "   the Cursor Left key."},
     {13, " \xF9 To locate the next topic, use"},
     {14, "   the Cursor Right key."},
     {16, " \xF9 To locate a topic from the"},
     {17, "   topic menu, press the Esc key"},
     {18, "   once to return to the text, and"},
     {19, "   again to return to the menu."}}};

// In the order of the HelpPage values.
const std::array<const PageDef*, 5> kPages = {&kSelectingTopics, &kPrintingTopics, &kChangingColors,
                                              &kDisplayingTopics, &kLocatingTopics};

constexpr HelpPage kListCycle[] = {HelpPage::SelectingTopics, HelpPage::PrintingTopics,
                                   HelpPage::ChangingColors};
constexpr HelpPage kListCycleMono[] = {HelpPage::SelectingTopics, HelpPage::PrintingTopics};
constexpr HelpPage kTextCycle[] = {HelpPage::DisplayingTopics, HelpPage::LocatingTopics};

using Content = std::array<std::string, kLastContentLine + 1>;  // indexed by page line

// Overwrites in place, with `col` counted from 1: a cap edge at column 26 replaces indexes 25 to
// 30. The text must end within the 36 columns, since a longer one would lengthen the string and
// push the right side of the frame out.
void Place(Content& content, int line, int col, std::string_view text) {
    content[std::size_t(line)].replace(std::size_t(col - 1), text.size(), text);
}

// One framed line is 40 bytes: 38 characters, then the CR LF at which DrawPage ends a row.
std::string Framed(char left, std::string_view middle, char right) {
    return left + std::string(middle) + right + "\r\n";
}

// Only a view: the string must outlive its use, so a temporary must not be passed.
std::span<const std::uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

}  // namespace

// Lines are placed first and caps second, so where both cover a cell the cap wins.
std::string HelpPageText(HelpPage page, int lines) {
    const PageDef& def = *kPages[std::size_t(page)];
    Content content;
    for (auto& line : content) line.assign(kContentWidth, ' ');
    for (const Line& l : def.lines) Place(content, l.line, 1, l.text);
    for (const Cap& c : def.caps) {
        Place(content, c.line, c.col, "\xC9\xCD\xCD\xCD\xCD\xBB");
        Place(content, c.line + 1, c.col, "\xBA" + std::string(c.label) + "\xBA");
        Place(content, c.line + 2, c.col, "\xC8\xCD\xCD\xCD\xCD\xBC");
    }
    const std::string rule(kContentWidth, '\xCD');
    std::string text = Framed('\xC9', rule, '\xBB');
    const int last = std::clamp(lines - 1, kFirstContentLine, kLastContentLine);
    for (int line = kFirstContentLine; line <= last; ++line)
        text += Framed('\xBA', content[std::size_t(line)], '\xBA');
    return text + Framed('\xC8', rule, '\xBC');
}

// The spans point at constant arrays, so they stay valid for the whole run.
std::span<const HelpPage> HelpCycle(HelpFrom from, bool monochrome) {
    if (from == HelpFrom::TextView) return kTextCycle;
    return monochrome ? std::span<const HelpPage>(kListCycleMono) : std::span<const HelpPage>(kListCycle);
}

// Starts at index 0 on each call, so the page last seen is not remembered.
void ShowHelp(Viewer& v, HelpFrom from) {
    const auto cycle = HelpCycle(from, v.monochrome);
    const std::string_view legend = from == HelpFrom::TopicList ? kLegendHelpFromList : kLegendHelpFromText;
    ColourPage(v, ScreenKind::Help);
    for (std::size_t i = 0;;) {
        // Built anew on each pass, because a new layout may have changed the number of text rows.
        // The string lives until the next pass, as the view given to DrawPage needs.
        const std::string page = HelpPageText(cycle[i], TextRows(v));
        DrawPage(v, PageText{Bytes(page), 0, std::int64_t(page.size()), true}, ScreenKind::Help, legend);
        platform::KeyText key;
        do {
            // With the break check off, Ctrl+C comes back as an ordinary key and is ignored here
            // like other keys that have no use on a help page.
            key = ReadKey(v, BreakCheck::Off);
            if (key == platform::KeyText(1, 27)) return;
        } while (key != platform::KeyText(1, '\r') && key != kNewLayout);
        // A new layout leaves a blank screen: colour it again and keep `i`, so that the same page
        // returns. Otherwise the key was Enter, and the last page wraps to the first.
        if (key == kNewLayout) ColourPage(v, ScreenKind::Help);
        else i = (i + 1) % cycle.size();
    }
}

}  // namespace viewer
