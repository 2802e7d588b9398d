/*
 * Reads one line of text on row 25, key by key, and checks the characters of a file name. While
 * the loop waits, the label and the text so far are mirrored in `g.waiting`, so they must be
 * current before each wait and are cleared once Enter ends the line. The file name check accepts
 * upper case only, so typed text must be converted first.
 */
#include "game/files/prompt.h"

#include "game/files/puzzle_format.h"
#include "game/legend.h"
#include "console/console.h"

namespace game {
namespace {

constexpr std::string_view kFileNameCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789<>(){}@#$%^&!-_'`\\~|";
static_assert(kFileNameCharacters.size() == 56);

constexpr int kBackspace = 8, kEnter = 13;

bool IsErase(const console::KeyText& key) {
    return console::IsExtended(key) ? console::KeyCode(key) == console::kScanLeft
                                     : console::KeyCode(key) == kBackspace;
}

// Keys that type: one character from the blank to the tilde. Every extended
// key begins with NUL and so falls below the blank.
bool IsTyped(const console::KeyText& key) {
    return key.size() == 1 && IsPromptCharacter(static_cast<unsigned char>(console::KeyCode(key)));
}

}  // namespace

std::string PromptLine(Game& g, std::string_view label, int length) {
    using namespace console;
    SetColors(g.con, kPromptLabelColor);
    PutTextAt(g.con, kBottomRow, 1, std::string(label) + " [");
    // Columns count from 1: a 19-character label puts " [" in 20 and 21, so text starts at 22;
    // with length 14 the closing bracket stands at 36.
    const int first = static_cast<int>(label.size()) + 3;
    PutTextAt(g.con, kBottomRow, first + length, "]");
    SetColors(g.con, kPromptTextColor);
    std::string text;
    g.waiting.prompting = true;
    g.waiting.promptLabel = label;
    for (;;) {
        const int n = static_cast<int>(text.size());
        MoveCursor(g.con, kBottomRow, first + n);
        ShowCursor(g.con, true);
        g.waiting.promptText = text;
        const auto key = WaitForKey(g);
        if (IsErase(key)) {
            if (n == 0) continue;
            text.pop_back();
            PutTextAt(g.con, kBottomRow, first + n - 1, " ");
        } else if (!console::IsExtended(key) && console::KeyCode(key) == kEnter) {
            // Only Enter leaves the loop; Esc neither erases nor types, so it is ignored.
            break;
        } else if (IsTyped(key) && n < length) {
            PutTextAt(g.con, kBottomRow, first + n, key);
            text += key;
        }
    }
    g.waiting.prompting = false;
    g.waiting.promptLabel = {};
    g.waiting.promptText.clear();
    ClearBottomLine(g);
    return text;
}

bool CheckFileName(std::string_view name) {
    bool dotSeen = false, blankSeen = false, bad = false;
    for (std::size_t j = 1; j <= name.size(); ++j) {
        const char c = name[j - 1];
        if (c == ':' && j == 2) continue;
        if (c == '.' && !dotSeen) {
            dotSeen = true;
            continue;
        }
        if (c == ' ') {
            blankSeen = true;
            continue;
        }
        // A second dot, or a colon outside position 2, is not in the set and so is bad; a listed
        // character after a blank is too, so "A B" fails while trailing blanks pass.
        if (kFileNameCharacters.find(c) == std::string_view::npos || blankSeen) bad = true;
    }
    return !bad;
}

}  // namespace game
