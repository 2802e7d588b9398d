#include "game/frame.h"

#include <array>

#include "game/compose/compose_mode.h"
#include "game/files/keep_progress.h"
#include "game/solve/solve.h"
#include "game/title/title.h"

namespace game {
namespace {

struct Step {
    Next name;
    Next (*run)(Game&);
};
// Indexed by Next, each entry naming its own step so that the compiler checks the
// order; Exit has no step.
constexpr std::array<Step, static_cast<std::size_t>(Next::Exit)> kSteps = {{
    {Next::Title, ShowTitle},
    {Next::Compose, EnterComposeMode},
    {Next::ComposeKey, ComposeKey},
    {Next::SolveBegin, BeginSolve},
    {Next::SolveReset, ResetBoard},
    {Next::SolveTop, SolveTop},
    {Next::SolveCheck, SolveCheck},
    {Next::SolveWait, SolveWait},
    {Next::Finished, FinishedWait},
    {Next::Resume, ResumeKeptPuzzle},
}};
constexpr bool InEnumOrder() {
    for (std::size_t i = 0; i < kSteps.size(); ++i)
        if (kSteps[i].name != static_cast<Next>(i) || kSteps[i].run == nullptr) return false;
    return true;
}
static_assert(InEnumOrder(), "kSteps lists every step but Exit, in the order of Next");

bool Solving(Next step) { return step >= Next::SolveBegin && step <= Next::SolveWait; }

}  // namespace

void StartUp(Game& g) {
    using namespace console;
    SetTextMode(g.con, g.W());
    SetSpareRow(g.con, kSpareRow);
    MoveCursor(g.con, 1, 1);
    ShowCursor(g.con, false);
    const bool mono = IsMonochromeDisplay(g.con);
    g.shapes.NormalStart = mono ? 12 : 6;
    g.shapes.NormalStop = mono ? 13 : 7;
    g.shapes.InsertStart = 0;
    g.shapes.InsertStop = mono ? 13 : 7;
    ClearScreen(g.con);
}

Next FirstStep(Game& g, const SharedPuzzle* shared, Opening opening) {
    if (shared) return StartSharedPuzzle(g, *shared);
    // Without the title, the kept puzzle comes back at once, as it does after the title.
    return opening == Opening::Title ? Next::Title : Next::Resume;
}

Next RunStep(Game& g, Next next) {
    g.waiting.step = next;
    const Next after = kSteps.at(static_cast<std::size_t>(next)).run(g);
    // Every way out of solve mode is the player's choice (QUIT, EDIT, SAVE, ANSWER,
    // the puzzle solved): the puzzle is no longer in progress, and no longer kept.
    if (Solving(next) && !Solving(after)) ForgetKeptPuzzle(g);
    return after;
}

int RunGame(console::Host& host, const Edition& edition, console::KeyRecord* record, const SharedPuzzle* shared,
            Opening opening) {
    for (;;) {
        try {
            Game g(host, edition);
            console::RecordKeysTo(g.con, record);
            StartUp(g);
            Next next = FirstStep(g, shared, opening);
            while (next != Next::Exit) next = RunStep(g, next);
            console::Present(g.con);
            return 0;
        } catch (const console::Restart&) {
            // Every state value is dropped with the Game record; start-up begins again.
        }
    }
}

}  // namespace game
