// Demo playback: the next key of the demo script with its pause.
#include <algorithm>
#include <optional>
#include <string>

#include "game/frame.h"
#include "game/solve/solve.h"
#include "game/title/title.h"

namespace game {
namespace {

using namespace console;

// Passes of the pause after a key, by where the key is asked for.
constexpr int kPassesAfterKey = 66;
constexpr int kPassesInSolveWait = 200;
constexpr int kPassesAfterLongPauseKey = 1000;
constexpr int kLongPauseKey = 1;

constexpr std::string_view kScriptMissing = " Not Found";
constexpr std::string_view kScriptEmpty = " Has No Keys";

// The script's name as the title opened it; the Edition's own when it was not.
std::string ScriptName(const Game& g) {
    return g.con.scriptName.empty() ? std::string(kEdition.demoScriptName) : g.con.scriptName;
}

// Reads the next whole key, starting the script again at its end. A 0 with no scan
// code after it was cut off: it is dropped and the script starts again. Nothing when
// even a fresh start gives no key: the script is missing or holds none.
std::optional<console::KeyText> ReadWholeKey(Game& g, std::string_view& why) {
    bool reopened = false;
    for (;;) {
        if (ScriptAtEnd(g.con)) {
            if (reopened) {
                why = kScriptEmpty;
                return std::nullopt;
            }
            const std::string name = ScriptName(g);
            CloseScriptFile(g.con);
            reopened = true;
            if (OpenScriptFile(g.con, name) != console::kDosOk) {
                why = kScriptMissing;
                return std::nullopt;
            }
            continue;
        }
        console::KeyText key = ReadScriptChar(g.con);
        if (console::KeyCode(key) != 0) return key;
        if (!ScriptAtEnd(g.con)) return key + ReadScriptChar(g.con);
    }
}

// The demo cannot play: the game goes on from the keyboard, and row 25 says why
// until the next key of compose mode.
void GiveUpDemo(Game& g, std::string_view why) {
    g.s.DemoMode = false;
    std::string text = "Demo Script " + ScriptName(g) + std::string(why);
    text.resize(std::min<std::size_t>(text.size(), W - 1));
    const int row = GetCursorRow(g.con), column = GetCursorColumn(g.con);
    const int foreground = g.con.foreground, background = g.con.background;
    SetColors(g.con, kKeyNameColor);
    PutTextAt(g.con, kBottomRow, 1, text);
    SetColors(g.con, foreground, background);
    MoveCursor(g.con, row, column);
    g.s.BottomLineMessage = true;
}

// `passes` pause passes in one sleep; in the solve wait the sleep is cut at each
// change of the second, so the clock ticks on time as it does for a player.
void DemoPause(Game& g, int passes) {
    const int total = passes * kDemoPassMs;
    if (!g.s.DemoSolveWait) {
        Pause(g.con, total);
        return;
    }
    WatchClock(g);
    for (int left = total; left > 0;) {
        const int step = std::min(left, console::MsToNextSecond(console::TimeOfDayMs(g.con)));
        Pause(g.con, step);
        left -= step;
        WatchClock(g);
    }
}

}  // namespace

console::KeyText NextDemoKey(Game& g) {
    if (!PollKey(g.con).empty()) RestartProgram(g.con);  // the key pressed is dropped
    std::string_view why;
    const auto key = ReadWholeKey(g, why);
    if (!key) {
        g.s.DemoSolveWait = false;
        GiveUpDemo(g, why);
        return {};
    }
    int passes = g.s.DemoSolveWait ? kPassesInSolveWait : kPassesAfterKey;
    if (*key == console::KeyText(1, kLongPauseKey)) passes = kPassesAfterLongPauseKey;
    DemoPause(g, passes);
    g.s.DemoSolveWait = false;
    return *key;
}

}  // namespace game
