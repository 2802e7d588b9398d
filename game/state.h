// The game-state record and the MessageBuffer: one of each for the whole run.
#pragma once
#include <array>
#include <string>

#include "console/console.h"
#include "game/edition.h"

namespace game {

inline constexpr int kMessageRows[4] = {6, 9, 12, 15};
inline constexpr int kFirstMessageRow = 6;
inline constexpr int kLastMessageRow = 15;

// Lines 1..18 by screen row, each exactly W characters; index 0 is unused.
struct MessageBuffer {
    std::array<std::string, 19> lines;
    MessageBuffer() { lines.fill(std::string(W, ' ')); }
    std::string& operator[](int row) { return lines[static_cast<std::size_t>(row)]; }
    const std::string& operator[](int row) const { return lines[static_cast<std::size_t>(row)]; }
};

struct State {
    bool SoundOn = true;
    bool KeyKnown = false;
    bool HintPending = false;
    bool StayAfterErase = false;
    bool InsertMode = false;
    bool ResumeAfterEdit = false;
    bool PuzzleFromFile = false;
    int RecordCount = 0;
    bool FileOpen = false;
    bool BottomLineMessage = false;
    bool DemoMode = false;
    bool DemoSolveWait = false;  // the solve wait asks for a demo key: its pause keeps the clock
    bool AnswerShown = false;
    int HintCount = 0;
    bool HiddenLetters = false;
    int LastKeyCode = 0;
    int CursorRow = 1;
    int CursorColumn = 1;

    // Cursor shapes chosen at start-up by the kind of display.
    int NormalCursorStart = 6, NormalCursorStop = 7, InsertCursorStart = 0, InsertCursorStop = 7;

    // Solving.
    std::array<std::string, 19> SolutionLine{};  // by message row, W characters each
    std::string GuessTable = std::string(26, ' ');
    std::string LockedLetters = std::string(26, ' ');
    std::string UnusedLetters = std::string(kEdition.fullAlphabetLine);
    int ElapsedSeconds = -1;
    std::string ClockReference;
    std::string CipherKey = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

    // Puzzle file.
    std::string FileName;
    std::string PlayerInitials;
    int PlayerSlot = 0;
    int CurrentRecord = 0;
    std::string PuzzleTitle;
    int SolveCount = 0;
    double TotalTime = 0;
    double BestTime = 0;
    std::string BestInitials;
};

struct Game {
    explicit Game(console::Host& host) : con(host) {}
    console::Console con;
    State s;
    MessageBuffer msg;
};

// Where control goes next: the game is a loop over these steps, never a
// chain of calls, so it runs in constant stack however long it is played.
enum class Next {
    Title,         // title screen, then compose mode
    Compose,       // EnterComposeMode: draw the main screen, then ComposeKey
    ComposeKey,    // one pass of the compose-mode loop
    SolveBegin,    // BeginSolve: full set-up of the board
    SolveReset,    // ResetBoard (CLEAR in solve mode)
    SolveTop,      // ShowUnusedLetters, then SolveCheck
    SolveCheck,    // WrapCursor and the completion test
    SolveWait,     // read one key and dispatch it
    Finished,      // the completion key wait
    Exit,
};

}  // namespace game
