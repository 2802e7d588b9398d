// The viewer's own texts, in code page 437 bytes (16 right, 17 left, 24 up, 25 down,
// 196 horizontal line, 217 corner).
#pragma once
#include <string_view>

namespace viewer {

inline constexpr std::string_view kLegendTopicList = "F1-Help     F6-Print All      Esc-Menu";
inline constexpr std::string_view kLegendText = "F1-Help    Use \x19,\x18,\x11-,-\x10    Esc-Topics";
inline constexpr std::string_view kLegendHelpFromList = "\x11\xC4\xD9 More Help               Esc-Topics";
inline constexpr std::string_view kLegendHelpFromText = "\x11\xC4\xD9 More Help                 Esc-Text";
// The function keys each legend names, for a host that labels its keys.
struct LegendKey {
    std::string_view legend, key, label;
};
inline constexpr LegendKey kLegendKeys[] = {
    {kLegendTopicList, "F1", "Help"},
    {kLegendTopicList, "F6", "Print All"},
    {kLegendText, "F1", "Help"},
};
inline constexpr std::string_view kHintTopicList = "Use \x19 or \x18 to select; press Enter \x11\xC4\xD9.";
inline constexpr std::string_view kAskLastTopic = "Choose last topic to print; press F4.";
inline constexpr std::string_view kAskFirstTopic = "Choose first topic to print; press F2.";
inline constexpr std::string_view kEndOfText = "End of text reached\a";
inline constexpr std::string_view kMessageBlanks = "                     ";  // 21
inline constexpr std::string_view kNoContents = ".CON file not found or not specified.";
inline constexpr std::string_view kNotFound = " not found.  Press any key when corrected.";
inline constexpr std::string_view kInsertDiskette = "Insert Diskette ";
inline constexpr std::string_view kPressEnter = "Press Enter when ready.";
// On row 25 while a build holds the document's directory (it fits 40 columns).
inline constexpr std::string_view kBuildWait = "Waiting for pagelamp-build. ESC=Cancel";
// On standard error when the reader left during that wait.
inline constexpr std::string_view kBuildWaitLeft = "left while pagelamp-build held its directory";
// Printing.
inline constexpr std::string_view kAlignPaper = "Align paper in printer.";
inline constexpr std::string_view kPressToPrint = "Press Enter to print or Esc to cancel.";
inline constexpr std::string_view kPrinterOff = "Make sure printer is switched on.\a";
// Finding text in the text view, on row 25.
inline constexpr std::string_view kFindLabel = "Find: ";
inline constexpr std::string_view kSearchMiss = "Not found: ";

}  // namespace viewer
