// Bytes a terminal receives for the commonest actions of the game: the screen is
// taken each time the game looks at the keyboard (where the terminal host presents)
// and the renderer turns one picture into the next, in every colour mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/compose/encoder.h"
#include "game/frame.h"
#include "game_harness.h"
#include "platform/render.h"
#include "watched_host.h"

namespace {

using platform::ColorMode;

struct Pictures {
    std::vector<platform::Screen> shots;  // one per look at the keyboard
};

// Runs the game from compose mode with `lines` on rows 6, 9 and 12 until the script
// ends, ENCODE first when `encode`; the screen is kept at every look.
Pictures Play(const std::vector<std::string>& lines, bool encode, const std::string& script) {
    gametest::WatchedHost host(script);
    Pictures p;
    host.onLook = [&p](gametest::WatchedHost& h) { p.shots.push_back(h.screen); };
    game::Game g(host, gametest::Ed());
    game::StartUp(g);
    game::Next next = game::EnterComposeMode(g);
    for (std::size_t i = 0; i < lines.size(); ++i) g.puzzle.board.message[i] = gametest::Line(lines[i]);
    g.puzzle.CipherKey = "BCDEFGHIJKLMNOPQRSTUVWXYZA";
    if (encode) next = game::EncodeMessage(g);
    try {
        while (next != game::Next::Exit) next = game::RunStep(g, next);
    } catch (const platform::ScriptEnded&) {
    }
    return p;
}

// The frame that turns the last picture but one into the last, on a terminal of the
// pictures' size that shows what the frames of all the pictures before left on it.
std::string LastFrame(const Pictures& p, ColorMode mode) {
    platform::RenderOptions o;
    o.color = mode;
    o.terminalRows = p.shots.front().rows;
    o.terminalCols = p.shots.front().cols;
    platform::TerminalView view;
    std::string frame;
    for (const platform::Screen& shot : p.shots) {
        frame.clear();
        platform::AppendFrame(frame, view, shot, o);
    }
    return frame;
}

TEST(FrameBytes, CommonActionsStayCheapInEveryColourMode) {
    struct Action {
        const char* what;
        std::vector<std::string> lines;
        bool encode;
        const char* script;
        std::size_t most;
    };
    const Action actions[] = {
        // Plain T (cipher U) stands six times over three rows: the six cells, the
        // letter struck from the unused-letter line, the cursor back.
        {"a letter placed over six cells", {"TEN TINY", "TOTS TAKE", "TEA"}, true, "key Alt+U\ntype T\n", 60},
        // The first letter also sets the cursor's shape: the second is the letter alone.
        {"a typed letter", {}, false, "type TE\n", 1},
    };
    for (const Action& a : actions) {
        const Pictures p = Play(a.lines, a.encode, a.script);
        ASSERT_GE(p.shots.size(), 2u) << a.what;
        ASSERT_NE(p.shots.back().cells, p.shots[p.shots.size() - 2].cells) << a.what << ": nothing changed";
        for (ColorMode mode : {ColorMode::Sixteen, ColorMode::TrueColor, ColorMode::Monochrome}) {
            const std::string frame = LastFrame(p, mode);
            EXPECT_LE(frame.size(), a.most) << a.what << ", colour mode " << static_cast<int>(mode);
            EXPECT_FALSE(frame.empty()) << a.what;
        }
    }
}

}  // namespace
