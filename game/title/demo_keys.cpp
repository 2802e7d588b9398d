// Demo playback: the next key of the demo script with its pause.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "game/legend.h"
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
std::string ShownScriptName(const Game& g) {
    const std::string_view opened = console::ScriptName(g.con);
    return std::string(opened.empty() ? g.ed.frame.demoScriptName : opened);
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
            const std::string name = ShownScriptName(g);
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

// The demo cannot play: row 25 says why until the next key of compose mode.
void SayWhy(Game& g, std::string_view why) {
    std::string text = "Demo Script " + ShownScriptName(g) + std::string(why);
    text.resize(std::min<std::size_t>(text.size(), static_cast<std::size_t>(g.W() - 1)));
    const int row = GetCursorRow(g.con), column = GetCursorColumn(g.con);
    const console::Colors colors = CurrentColors(g.con);
    SetColors(g.con, kKeyNameColor);
    PutTextAt(g.con, kBottomRow, 1, text);
    SetColors(g.con, colors);
    MoveCursor(g.con, row, column);
    g.compose.BottomLineMessage = true;
}

// `passes` pause passes in one sleep; while a clock is watched the sleep is cut
// at each change of the second, so the clock ticks on time as it does for a player.
void DemoPause(Game& g, int passes, ClockWatch watch) {
    const int total = passes * kDemoPassMs;
    if (!watch) {
        Pause(g.con, total);
        return;
    }
    watch(g);
    for (int left = total; left > 0;) {
        const int step = std::min(left, console::MsToNextSecond(console::TimeOfDayMs(g.con)));
        Pause(g.con, step);
        left -= step;
        watch(g);
    }
}

}  // namespace

int PlayDemo(Game& g, std::string_view name) {
    g.demo = std::make_unique<DemoKeys>(g.keyboard);
    g.keys = g.demo.get();
    return OpenScriptFile(g.con, name);
}

console::KeyText DemoKeys::NextKey(Game& g, ClockWatch watch) {
    if (!PollKey(g.con).empty()) RestartProgram(g.con);  // the key pressed is dropped
    std::string_view why;
    const auto key = ReadWholeKey(g, why);
    if (!key) {
        SayWhy(g, why);
        // The game reads the keyboard from now on; this source goes with the Game.
        g.keys = &keyboard_;
        return keyboard_.NextKey(g, watch);
    }
    int passes = watch ? kPassesInSolveWait : kPassesAfterKey;
    if (*key == console::KeyText(1, kLongPauseKey)) passes = kPassesAfterLongPauseKey;
    DemoPause(g, passes, watch);
    return *key;
}

}  // namespace game
