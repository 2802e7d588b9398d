// Bytes a terminal receives when the player places a letter in solve mode: the
// game is run up to the key and one step past it, the screen is taken each
// time the game looks at the keyboard (where a terminal host presents), and
// the renderer turns the two pictures into one frame.
#include <benchmark/benchmark.h>

#include <deque>
#include <string>
#include <vector>

#include "game/compose/compose_mode.h"
#include "game/compose/encoder.h"
#include "game/frame.h"
#include "game/solve/solve.h"
#include "platform/key_names.h"
#include "platform/render.h"
#include "still_host.h"

namespace {

// The Edition this benchmark plays, as its build names it.
constexpr const game::Edition& kEdition = QR_EDITION_COLUMNS == 40 ? game::kEdition40 : game::kEdition80;

using game::Next;

// A host that hands out a fixed list of keys, keeps a picture of the screen at
// every look at the keyboard, and stops the run when the keys are used up.
class PictureHost final : public bench::StillHost {
public:
    explicit PictureHost(std::vector<platform::KeyText> keys)
        : StillHost(kEdition.Width()), keys_(keys.begin(), keys.end()) {}
    std::vector<platform::Screen> pictures;

    void Present() override { pictures.push_back(screen); }
    platform::KeyText PollKey() override {
        Present();
        if (keys_.empty()) throw platform::ScriptEnded{};
        auto k = keys_.front();
        keys_.pop_front();
        return k;
    }
    bool WaitInput(int) override {
        if (keys_.empty()) throw platform::ScriptEnded{};
        return true;
    }
    void DiscardTypeAhead() override { keys_.clear(); }

private:
    std::deque<platform::KeyText> keys_;
};

Next Step(game::Game& g, Next next) {
    switch (next) {
        case Next::SolveBegin: return game::BeginSolve(g);
        case Next::SolveReset: return game::ResetBoard(g);
        case Next::SolveTop: return game::SolveTop(g);
        case Next::SolveCheck: return game::SolveCheck(g);
        case Next::SolveWait: return game::SolveWait(g);
        case Next::Finished: return game::FinishedWait(g);
        default: return Next::Exit;
    }
}

// Plain T (cipher U under the shift key) stands six times over three rows.
struct Placement {
    platform::Screen before, after;
};

Placement PlaceOverSixCells() {
    PictureHost host({platform::ExtendedKey(platform::kLetterScanCodes['U' - 'A']), "T"});
    game::Game g(host, kEdition);
    game::StartUp(g);
    game::EnterComposeMode(g);
    g.puzzle.board.message[0].replace(0, 8, "TEN TINY");
    g.puzzle.board.message[1].replace(0, 9, "TOTS TAKE");
    g.puzzle.board.message[2].replace(0, 3, "TEA");
    g.puzzle.CipherKey = "BCDEFGHIJKLMNOPQRSTUVWXYZA";
    Next next = game::EncodeMessage(g);
    try {
        while (next != Next::Exit) next = Step(g, next);
    } catch (const platform::ScriptEnded&) {
    }
    // Pictures: the board, the cursor on the first U, the six T's placed.
    const auto n = host.pictures.size();
    return {host.pictures[n - 2], host.pictures[n - 1]};
}

void BM_LetterOverSixCells(benchmark::State& state) {
    const Placement p = PlaceOverSixCells();
    platform::RenderOptions o;
    o.color = static_cast<platform::ColorMode>(state.range(0));
    o.terminalRows = 25;
    o.terminalCols = kEdition.Width();
    // The terminal shows the board as the frames before the key left it.
    platform::TerminalView shown;
    std::string frame;
    platform::AppendFrame(frame, shown, p.before, o);
    for (auto _ : state) {
        platform::TerminalView view = shown;
        frame.clear();
        platform::AppendFrame(frame, view, p.after, o);
        benchmark::DoNotOptimize(frame.data());
    }
    int changed = 0;
    for (std::size_t i = 0; i < p.after.cells.size(); ++i) changed += p.before.cells[i] != p.after.cells[i];
    state.counters["bytes"] = static_cast<double>(frame.size());
    state.counters["cells_changed"] = changed;
}
BENCHMARK(BM_LetterOverSixCells)->Arg(0)->Arg(1)->Arg(2)->ArgName("colour_mode");

}  // namespace

BENCHMARK_MAIN();
