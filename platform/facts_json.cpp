/*
 * Builds the JSON text by appending to one string in a fixed order of fields. FactsJson opens the
 * object, the Append helpers each add a name with its value, and the nested arrays and objects of
 * commands, line rows and cursor are written by hand between them. Text values pass through
 * AppendText, which converts and escapes them, while field names are written as they are.
 */
#include "platform/facts_json.h"

#include <array>
#include <string_view>

#include "platform/cp437.h"

namespace platform {
namespace {

// Indexed by the number of f.mode, so the order must follow that enum. A mode beyond the sixth
// makes at() throw instead of reading past the table.
constexpr std::array<std::string_view, 6> kModeNames = {"title", "compose", "solve", "finished", "prompt", "document"};

// A JSON string of code page 437 bytes, each as its glyph (control codes too, as
// the PC shows them), so the page reads what the screen shows.
void AppendText(std::string& out, std::string_view bytes) {
    out += '"';
    for (char c : bytes) {
        const char32_t glyph = Cp437ToUnicode(static_cast<std::uint8_t>(c));
        // The backslash goes out first and the glyph itself follows at the end of the loop, so a
        // quote becomes \" and a backslash is doubled.
        if (glyph == U'"' || glyph == U'\\') out += '\\';
        if (glyph < 0x20) {
            // Not made by the table today; a raw control character would end the JSON.
            constexpr std::string_view kHex = "0123456789abcdef";
            out += "\\u00";
            out += kHex[glyph >> 4];
            out += kHex[glyph & 15u];
            continue;
        }
        AppendUtf8(out, glyph);
    }
    out += '"';
}

void AppendField(std::string& out, std::string_view name) {
    // A length of 1 means that only the opening brace is there, so the first field gets no comma.
    // This works for fields of the outermost object only.
    if (out.size() > 1) out += ',';
    out += '"';
    out += name;
    out += "\":";
}

void AppendLines(std::string& out, std::string_view name, const std::array<std::string, 4>& lines) {
    AppendField(out, name);
    out += '[';
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out += ',';
        AppendText(out, lines[i]);
    }
    out += ']';
}

void AppendNumber(std::string& out, std::string_view name, int n) {
    AppendField(out, name);
    out += std::to_string(n);
}

void AppendBool(std::string& out, std::string_view name, bool b) {
    AppendField(out, name);
    out += b ? "true" : "false";
}

void AppendString(std::string& out, std::string_view name, std::string_view text) {
    AppendField(out, name);
    AppendText(out, text);
}

}  // namespace

std::string FactsJson(const pc::HostFacts& f) {
    std::string out = "{";
    AppendString(out, "mode", kModeNames.at(static_cast<std::size_t>(f.mode)));
    AppendString(out, "promptLabel", f.promptLabel);
    AppendString(out, "promptText", f.promptText);
    AppendLines(out, "board", f.board);
    AppendLines(out, "solution", f.solution);
    AppendBool(out, "keyKnown", f.keyKnown);
    AppendString(out, "key", f.key);
    AppendBool(out, "hiddenLetters", f.hiddenLetters);
    AppendNumber(out, "hintsLeft", f.hintsLeft);
    AppendField(out, "commands");
    out += '[';
    for (const auto& c : f.commands) {
        // The last character is still the opening bracket only before the first element; after
        // that it is a closing brace. An empty list comes out as [].
        if (out.back() != '[') out += ',';
        out += "{\"key\":";
        AppendText(out, c.key);
        out += ",\"label\":";
        AppendText(out, c.label);
        out += '}';
    }
    out += ']';
    AppendField(out, "lineRows");
    out += '[';
    for (const auto& rows : f.lineRows) {
        // Each element is a pair of numbers: rows 3 and 5 give [3,5]. The last character tells
        // whether a comma is due, as for the commands.
        if (out.back() != '[') out += ',';
        out += '[' + std::to_string(rows[0]) + ',' + std::to_string(rows[1]) + ']';
    }
    out += ']';
    AppendField(out, "cursor");
    out += "{\"line\":" + std::to_string(f.cursorLine) + ",\"column\":" + std::to_string(f.cursorColumn) + '}';
    AppendNumber(out, "puzzleNumber", f.puzzleNumber);
    AppendNumber(out, "puzzleCount", f.puzzleCount);
    AppendString(out, "puzzleTitle", f.puzzleTitle);
    AppendString(out, "link", f.link);
    AppendBool(out, "linkHasKey", f.linkHasKey);
    out += '}';
    return out;
}

}  // namespace platform
