#include "game/frame.h"

#include <array>

#include "game/compose/editor.h"
#include "game/compose/encoder.h"
#include "game/files/puzzle_file.h"
#include "game/files/shared_puzzle.h"
#include "game/solve/solve.h"
#include "game/title/title.h"
#include "console/console.h"

namespace game {
namespace {

using namespace console;

constexpr char kDoubleHorizontal = '\xCD', kSingleHorizontal = '\xC4', kBar = '\xB3', kDoubleBar = '\xBA';

void DrawFrame(Game& g) {
    const std::string doubleRule(W, kDoubleHorizontal), singleRule(W, kSingleHorizontal);
    auto corners = [&](int row, char left, char right) {
        PutTextAt(g.con, row, 1, std::string(1, left));
        PutTextAt(g.con, row, W, std::string(1, right));
    };
    SetColors(g.con, kFrameColor);
    PutTextAt(g.con, 2, 1, doubleRule);
    corners(2, '\xD5', '\xB8');
    PutTextAt(g.con, 3, 1, std::string(1, kBar) + std::string(kEdition.composeTitle) + kBar);
    PutTextAt(g.con, 4, 1, singleRule);
    corners(4, '\xC0', '\xD9');
    PutTextAt(g.con, 16, 1, singleRule);
    corners(16, '\xDA', '\xBF');
    corners(17, kBar, kBar);
    PutTextAt(g.con, 18, 1, doubleRule);
    corners(18, '\xD4', '\xBE');
    PutTextAt(g.con, 18, kEdition.dividerColumn, "\xCB");
    for (int row = 19; row <= 23; ++row) PutTextAt(g.con, row, kEdition.dividerColumn, std::string(1, kDoubleBar));
}

void DrawComposeLegend(Game& g) {
    for (int i = 0; i < 5; ++i) {
        const LegendRow& l = kEdition.legend[static_cast<std::size_t>(i)];
        const int row = 19 + i;
        DrawLegendText(g, row, kEdition.legendLeftColumn, l.composeLeft);
        SetColors(g.con, kKeyNameColor);
        PutTextAt(g.con, row, kEdition.legendKeyColumn, l.keyNames);
        if (row == 22) DrawReadLabel(g, ReadOffered(g.s));
        else DrawLegendText(g, row, kEdition.legendRightColumn, l.composeRight);
    }
}

Next Encode(Game& g, bool hidden) {
    g.s.HiddenLetters = hidden;
    MakeKey(g);
    return EncodeMessage(g);
}

Next Solve(Game& g, bool hidden) {
    g.s.HiddenLetters = hidden;
    return Next::SolveBegin;
}

struct Command {
    int scan;
    Next (*run)(Game&);
};

constexpr std::array<Command, 9> kComposeCommands = {{
    {console::kScanF2, ExitGame},
    {console::kScanF3, [](Game& g) { return Encode(g, false); }},
    {console::kScanAltF3, [](Game& g) { return Encode(g, true); }},
    {console::kScanF4, OpenPuzzleFile},
    {console::kScanAltF4, [](Game& g) { return g.s.FileOpen ? ClearScores(g) : Next::ComposeKey; }},
    {console::kScanF5, [](Game& g) { return Solve(g, false); }},
    {console::kScanAltF5, [](Game& g) { return Solve(g, true); }},
    {console::kScanF7, [](Game&) { return Next::Compose; }},
    {console::kScanF8, [](Game& g) {
         return g.s.FileOpen && g.s.RecordCount != 1 ? ReadNextPuzzle(g) : Next::ComposeKey;
     }},
}};

using Step = Next (*)(Game&);
// Indexed by Next; Exit has no step.
constexpr std::array<Step, 9> kSteps = {ShowTitle, EnterComposeMode, ComposeKey, BeginSolve, ResetBoard,
                                        SolveTop,  SolveCheck,       SolveWait,  FinishedWait};

}  // namespace

void ClearBottomLine(Game& g) { PutTextAt(g.con, kBottomRow, 1, std::string(W - 1, ' ')); }

void DrawLegendText(Game& g, int row, int column, std::string_view text) {
    SetColors(g.con, kFrameColor);
    PutTextAt(g.con, row, column, text);
}

void DrawReadLabel(Game& g, bool offered) {
    const auto& label = kEdition.legend[3].composeRight;
    DrawLegendText(g, 22, kEdition.legendRightColumn,
                   offered ? std::string(label) : std::string(static_cast<std::size_t>(kEdition.readBlankWidth), ' '));
}

void StartUp(Game& g) {
    SetTextMode(g.con, W);
    g.s = State{};
    MoveCursor(g.con, 1, 1);
    ShowCursor(g.con, false);
    const bool mono = IsMonochromeDisplay(g.con);
    g.s.NormalCursorStart = mono ? 12 : 6;
    g.s.NormalCursorStop = mono ? 13 : 7;
    g.s.InsertCursorStart = 0;
    g.s.InsertCursorStop = mono ? 13 : 7;
    ClearScreen(g.con);
}

Next EnterComposeMode(Game& g) {
    auto& s = g.s;
    s.AnswerShown = s.KeyKnown = s.PuzzleFromFile = false;
    SetColors(g.con, kMessageColor);
    ClearScreen(g.con);
    DrawFrame(g);
    DrawComposeLegend(g);
    if (s.FileOpen) ShowFileLine(g);
    if (s.ResumeAfterEdit && s.LastKeyCode != console::kScanF7) {
        SetColors(g.con, kMessageColor);
        for (int row : kMessageRows) {
            g.msg[row - 1] = std::string(W, ' ');
            PutTextAt(g.con, row, 1, g.msg[row]);
        }
    } else {
        g.msg = MessageBuffer{};
    }
    s.HintCount = 0;
    s.CursorRow = kFirstMessageRow;
    s.CursorColumn = 1;
    return Next::ComposeKey;
}

console::KeyText WaitForKey(Game& g) {
    if (g.s.DemoMode)
        if (auto key = NextDemoKey(g); !key.empty()) return key;
    auto key = ReadRealKey(g.con);
    RecordKey(g.con, key);
    return key;
}

Next ComposeKey(Game& g) {
    auto& s = g.s;
    SetColors(g.con, kMessageColor);
    if (s.InsertMode) SetCursorShape(g.con, s.InsertCursorStart, s.InsertCursorStop);
    else SetCursorShape(g.con, s.NormalCursorStart, s.NormalCursorStop);
    MoveCursor(g.con, s.CursorRow, s.CursorColumn);
    ShowCursor(g.con, true);
    const auto key = WaitForKey(g);
    ShowCursor(g.con, false);
    if (s.BottomLineMessage) {
        ClearBottomLine(g);
        MoveCursor(g.con, s.CursorRow, s.CursorColumn);
        s.BottomLineMessage = false;
    }
    if (!console::IsExtended(key)) {
        int code = console::KeyCode(key);
        s.LastKeyCode = (code >= 'a' && code <= 'z') ? code - 32 : code;
        return EditKey(g, key);
    }
    const int scan = console::KeyCode(key);
    s.LastKeyCode = scan;
    for (const auto& command : kComposeCommands)
        if (command.scan == scan) return command.run(g);
    if (IsEditingKey(scan)) return EditKey(g, key);
    return Next::ComposeKey;
}

Next ExitGame(Game& g) {
    if (g.s.FileOpen) ClosePuzzleFile(g);
    SetColors(g.con, 7, 0);
    ClearScreen(g.con);
    return Next::Exit;
}

Next RunStep(Game& g, Next next) { return kSteps.at(static_cast<std::size_t>(next))(g); }

int RunGame(console::Host& host, console::KeyRecord* record, const SharedPuzzle* shared) {
    for (;;) {
        try {
            Game g(host);
            g.con.keyRecord = record;
            StartUp(g);
            Next next = shared ? StartSharedPuzzle(g, *shared) : Next::Title;
            while (next != Next::Exit) next = RunStep(g, next);
            console::Present(g.con);
            return 0;
        } catch (const console::Restart&) {
            // Every state value is dropped with the Game record; start-up begins again.
        }
    }
}

}  // namespace game
