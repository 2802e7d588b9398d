// Runs the game on the headless host from a key script and reads the screen back.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "game/compose/compose_mode.h"
#include "game/frame.h"
#include "game/title/title.h"
#include "platform/headless_host.h"

namespace gametest {

// The Edition the scenarios play: the test program is run once per Edition, its
// command line naming it (--edition=40); the 80-column one otherwise.
const game::Edition& Ed();
inline int W() { return Ed().Width(); }
inline std::size_t Cols() { return static_cast<std::size_t>(W()); }
inline bool Is80() { return W() == 80; }

// Where a scenario's script may run out. Normally the game is then waiting for its
// next command key (compose mode, solve mode, a finished puzzle) or has ended; a
// script that runs out inside a command (a prompt, a question, a key wait of its
// own) means the scenario went another way than its test thinks, and fails.
enum class Ending { AtCommandKey, Anywhere };

inline bool WaitsForCommandKey(game::Next step) {
    return step == game::Next::ComposeKey || step == game::Next::SolveWait || step == game::Next::Finished;
}

inline const char* StepName(game::Next step) {
    static constexpr std::array<const char*, 11> kNames = {
        "Title", "Compose", "ComposeKey", "SolveBegin", "SolveReset",
        "SolveTop", "SolveCheck", "SolveWait", "Finished", "Resume", "Exit"};
    static_assert(kNames.size() == static_cast<std::size_t>(game::Next::Exit) + 1);
    return kNames.at(static_cast<std::size_t>(step));
}

// Runs the game's own steps from `next` until EXIT or until the script has nothing
// more to give; returns the step that was running then.
inline game::Next Drive(game::Game& g, game::Next next, Ending ending = Ending::AtCommandKey) {
    const auto& host = dynamic_cast<const platform::HeadlessHost&>(g.con.host);
    // The script's own expect lines are checks of the scenario too.
    struct Report {
        const platform::HeadlessHost& host;
        ~Report() {
            for (const std::string& failure : host.ExpectFailures()) ADD_FAILURE() << failure;
        }
    } report{host};
    while (next != game::Next::Exit) {
        const auto keysBefore = host.KeysRead();
        try {
            next = game::RunStep(g, next);
        } catch (const platform::ScriptEnded&) {
            const auto keys = host.KeysRead() - keysBefore;
            if (ending == Ending::AtCommandKey && (keys > 0 || !WaitsForCommandKey(next)))
                ADD_FAILURE() << "the script ran out inside step " << StepName(next) << ", " << keys
                              << " key(s) into it";
            return next;
        }
    }
    return next;
}

// The title screen takes the first key typed; any key but F1 goes on to compose mode.
// Its animation moves the virtual clock on by some seconds, so the clock is set back
// to 12:00:00, where scenario timings are counted from.
inline const std::string kPastTitle = "key Enter\nclock 12:00:00\n";

// Runs the whole game from start-up, title screen included, until EXIT or the end
// of the script; returns the host. The script's first key meets the title.
inline std::unique_ptr<platform::HeadlessHost> PlayFromTitle(const std::string& script,
                                                            const platform::HeadlessOptions& options = {},
                                                            Ending ending = Ending::AtCommandKey) {
    auto host = std::make_unique<platform::HeadlessHost>(script, options);
    game::Game g(*host, Ed());
    game::StartUp(g);
    Drive(g, game::Next::Title, ending);
    return host;
}

// The same, past the title: the script starts in compose mode.
inline std::unique_ptr<platform::HeadlessHost> Play(const std::string& script, const platform::HeadlessOptions& options = {},
                                                   Ending ending = Ending::AtCommandKey) {
    return PlayFromTitle(kPastTitle + script, options, ending);
}

// The characters of a row (code page 437 bytes), columns 1..W.
inline std::string Row(const platform::Host& h, int row) {
    std::string out;
    for (int c = 1; c <= h.screen.cols; ++c) out += static_cast<char>(platform::ScreenAt(h.screen, row, c).ch);
    return out;
}

inline std::string Text(const platform::Host& h, int row, int column, int length) {
    return Row(h, row).substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(length));
}

inline int Attr(const platform::Host& h, int row, int column) {
    return platform::ScreenAt(h.screen, row, column).attr;
}

// A game record on a headless host, for driving single operations directly.
struct Bench {
    explicit Bench(const std::string& script = "") : host(script), g(host, Ed()) { game::StartUp(g); }
    platform::HeadlessHost host;
    game::Game g;
};

// Lines of a message padded to the Edition's width.
inline std::string Line(std::string text) {
    text.resize(static_cast<std::size_t>(W()), ' ');
    return text;
}

// Whether the game's keys still come from a demo.
inline bool DemoPlaying(const game::Game& g) { return g.keys != &g.keyboard; }

}  // namespace gametest
