/*
 * Runs the main screen as a series of steps, each of which returns the next one to take.
 * EnterComposeMode draws the screen and readies the board, then ComposeKey handles one key per
 * call and returns itself as the next step until a command leads elsewhere. Commands come from a
 * table, and other keys go to the editor. Shared and kept puzzles also pass through
 * EnterComposeMode first, because it resets the board and flags that they then fill in.
 */
#include "game/compose/compose_mode.h"

#include <array>

#include "game/compose/editor.h"
#include "game/compose/encoder.h"
#include "game/files/keep_progress.h"
#include "game/files/kept_names.h"
#include "game/files/puzzle_file.h"
#include "game/files/shared_puzzle.h"
#include "game/legend.h"
#include "game/letter_case.h"
#include "console/console.h"

namespace game {
namespace {

using namespace console;

constexpr char kDoubleHorizontal = '\xCD', kSingleHorizontal = '\xC4', kBar = '\xB3', kDoubleBar = '\xBA';

// Rules are drawn at full width first and the corners over their ends, so the order within a row
// matters. The characters are box-drawing codes of the PC character set.
void DrawFrame(Game& g) {
    const auto W = static_cast<std::size_t>(g.W());
    const std::string doubleRule(W, kDoubleHorizontal), singleRule(W, kSingleHorizontal);
    auto corners = [&](int row, char left, char right) {
        PutTextAt(g.con, row, 1, std::string(1, left));
        PutTextAt(g.con, row, g.W(), std::string(1, right));
    };
    SetColors(g.con, kFrameColor);
    PutTextAt(g.con, 2, 1, doubleRule);
    corners(2, '\xD5', '\xB8');
    PutTextAt(g.con, 3, 1, std::string(1, kBar) + std::string(g.ed.frame.composeTitle) + kBar);
    PutTextAt(g.con, 4, 1, singleRule);
    corners(4, '\xC0', '\xD9');
    PutTextAt(g.con, 16, 1, singleRule);
    corners(16, '\xDA', '\xBF');
    corners(17, kBar, kBar);
    PutTextAt(g.con, 18, 1, doubleRule);
    corners(18, '\xD4', '\xBE');
    PutTextAt(g.con, 18, g.ed.frame.dividerColumn, "\xCB");
    for (int row = kLegendFirstRow; row <= kLegendLastRow; ++row) PutTextAt(g.con, row, g.ed.frame.dividerColumn, std::string(1, kDoubleBar));
}

void DrawComposeLegend(Game& g) {
    const FrameLayout& frame = g.ed.frame;
    for (int i = 0; i < kLegendRows; ++i) {
        const LegendRow& l = frame.legend[static_cast<std::size_t>(i)];
        const int row = kLegendFirstRow + i;
        DrawLegendText(g, row, frame.legendLeftColumn, l.composeLeft);
        SetColors(g.con, kKeyNameColor);
        PutTextAt(g.con, row, frame.legendKeyColumn, l.keyNames);
        // The label on this row depends on whether a next puzzle can be read, the same test the F8
        // command makes, so legend and key agree.
        if (row == LegendRowOf(8)) DrawReadLabel(g, ReadOffered(g.file));
        else DrawLegendText(g, row, frame.legendRightColumn, l.composeRight);
    }
}

// The key has to be made before EncodeMessage runs. StartSharedPuzzle skips this function because
// it brings a key of its own.
Next Encode(Game& g, bool hidden) {
    g.puzzle.HiddenLetters = hidden;
    MakeKey(g);
    return EncodeMessage(g);
}

Next Solve(Game& g, bool hidden) {
    g.puzzle.HiddenLetters = hidden;
    return Next::SolveBegin;
}

// ComposeKey searches this table before it tries the editing keys. A command that does not apply,
// such as Alt+F4 with no file open, returns ComposeKey and so leaves the screen as it is.
constexpr std::array<KeyCommand, 9> kComposeCommands = {{
    {console::kScanF2, ExitGame},
    {console::kScanF3, [](Game& g) { return Encode(g, false); }},
    {console::kScanAltF3, [](Game& g) { return Encode(g, true); }},
    {console::kScanF4, OpenPuzzleFile},
    {console::kScanAltF4, [](Game& g) { return g.file.FileOpen ? ClearScores(g) : Next::ComposeKey; }},
    {console::kScanF5, [](Game& g) { return Solve(g, false); }},
    {console::kScanAltF5, [](Game& g) { return Solve(g, true); }},
    {console::kScanF7, [](Game&) { return Next::Compose; }},
    {console::kScanF8, [](Game& g) {
         return ReadOffered(g.file) ? ReadNextPuzzle(g) : Next::ComposeKey;
     }},
}};

}  // namespace

Next EnterComposeMode(Game& g) {
    auto& p = g.puzzle;
    p.AnswerShown = p.KeyKnown = p.PuzzleFromFile = false;
    SetColors(g.con, kMessageColor);
    ClearScreen(g.con);
    DrawFrame(g);
    DrawComposeLegend(g);
    if (g.file.FileOpen) ShowFileLine(g);
    // F7 is told apart by the last key code: it clears the message even when an edit was being
    // resumed.
    if (p.ResumeAfterEdit && g.compose.LastKeyCode != console::kScanF7) {
        // EDIT: the message stays to be changed; the answer it was encoded to goes.
        SetColors(g.con, kMessageColor);
        // The screen was cleared above, so the kept message has to be drawn again.
        for (int line = 0; line < kBoardLines; ++line) {
            p.board.answer[static_cast<std::size_t>(line)] = std::string(static_cast<std::size_t>(g.W()), ' ');
            PutTextAt(g.con, MessageRow(line), 1, p.board.message[static_cast<std::size_t>(line)]);
        }
    } else {
        ClearLines(p.board);
    }
    p.HintCount = 0;
    p.cursor = BoardPlace{};
    return Next::ComposeKey;
}

// The cursor is visible just while waiting for a key, and its shape shows insert or overwrite
// mode. Editing code changes the cursor's place in the model, and the next call moves the screen
// cursor there.
Next ComposeKey(Game& g) {
    auto& c = g.compose;
    const auto& cursor = g.puzzle.cursor;
    SetColors(g.con, kMessageColor);
    if (c.InsertMode) SetCursorShape(g.con, g.shapes.InsertStart, g.shapes.InsertStop);
    else SetCursorShape(g.con, g.shapes.NormalStart, g.shapes.NormalStop);
    MoveCursor(g.con, MessageRow(cursor.line), cursor.column);
    ShowCursor(g.con, true);
    const auto key = WaitForKey(g);
    ShowCursor(g.con, false);
    // A notice on the bottom line lasts until a key arrives; that key is then handled as usual,
    // not swallowed.
    if (c.BottomLineMessage) {
        ClearBottomLine(g);
        MoveCursor(g.con, MessageRow(cursor.line), cursor.column);
        c.BottomLineMessage = false;
    }
    if (!console::IsExtended(key)) {
        const int code = console::KeyCode(key);
        // Stored in upper case, though EditKey still gets the key as typed and converts it itself.
        c.LastKeyCode = UpperCaseCode(code);
        return EditKey(g, key);
    }
    const int scan = console::KeyCode(key);
    c.LastKeyCode = scan;
    if (const KeyCommand* command = FindCommand(kComposeCommands, scan)) return command->run(g);
    if (IsEditingKey(scan)) return EditKey(g, key);
    return Next::ComposeKey;
}

Next ExitGame(Game& g) {
    if (g.file.FileOpen) ClosePuzzleFile(g);
    SetColors(g.con, 7, 0);
    ClearScreen(g.con);
    return Next::Exit;
}

// The lines go in after EnterComposeMode, which would otherwise blank them. A puzzle without a key
// is already a cryptogram and skips encoding.
Next StartSharedPuzzle(Game& g, const SharedPuzzle& shared) {
    EnterComposeMode(g);
    auto& p = g.puzzle;
    for (std::size_t i = 0; i < shared.lines.size(); ++i) {
        std::string line = shared.lines[i];
        // Board lines must be exactly one width long, so a shorter line is padded with blanks.
        line.resize(static_cast<std::size_t>(g.W()), ' ');
        p.board.message[i] = line;
    }
    p.HiddenLetters = false;
    if (shared.key.empty()) return Next::SolveBegin;
    p.CipherKey = shared.key;
    return EncodeMessage(g);
}

}  // namespace game

namespace game {

Next ResumeKeptPuzzle(Game& g) {
    // The demo plays a puzzle of its own.
    if (g.keys != &g.keyboard) return Next::Compose;
    // Done before the lookup, because clearing the screen afterwards would wipe out a notice about
    // the kept puzzle.
    EnterComposeMode(g);
    std::string_view told;
    const auto kept = LookForKeptPuzzle(g, BoardKeptName(g.ed.Width()), told);
    // A puzzle that came from a file is not resumed here, and the player lands in compose mode.
    if (!kept || kept->fromFile) {
        // The line that tells why stays until the next key.
        g.compose.BottomLineMessage = !told.empty();
        return Next::ComposeKey;
    }
    TakeKeptPuzzle(g, *kept);
    return Next::SolveBegin;
}

}  // namespace game
