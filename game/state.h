// The game's records: the puzzle in play, and one record per mode for what only
// that mode keeps. One Game holds them all for a run; a restart starts a new one.
#pragma once
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "console/console.h"
#include "game/board.h"
#include "game/cipher_key.h"
#include "game/edition.h"
#include "game/key_source.h"
#include "game/progress_record.h"

namespace game {

// The hints one puzzle gives.
inline constexpr int kMaxHints = 3;

// The puzzle in play: made in compose mode (or by READ), solved in solve mode,
// saved and printed by the file and print commands.
struct Puzzle {
    Board board;
    BoardPlace cursor;
    std::string CipherKey = std::string(kAlphabet);
    bool KeyKnown = false;
    bool PuzzleFromFile = false;
    bool HiddenLetters = false;
    bool AnswerShown = false;
    bool ResumeAfterEdit = false;  // EDIT left solving: its clock goes on after the edit
    int HintCount = 0;
};

struct ComposeState {
    bool InsertMode = false;
    bool BottomLineMessage = false;  // row 25 holds a message until the next key
    int LastKeyCode = 0;
};

struct SolveState {
    bool SoundOn = true;
    bool BottomLineMessage = false;  // row 25 holds a message until the next solving key
    int ElapsedSeconds = -1;
    std::string ClockReference;
};

// The puzzle in progress as it is kept for the player across an ending that was
// not their choice (a closed terminal, a lost connection, a killed game).
struct KeepState {
    std::string name;       // where the puzzle in play is kept; empty: nothing kept
    std::string lastBytes;  // what was last handed over to be kept
    // A kept puzzle on its way back: the solving set-up puts it on the board.
    std::optional<KeptPuzzle> returning;
};

// The open puzzle file, the player in it, and the puzzle READ gave from it.
struct FileState {
    bool FileOpen = false;
    int RecordCount = 0;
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

// READ has a puzzle to give: a file is open and holds more than its header. The
// count alone is not enough: it outlives a file closed by a FILE that then failed.
// Every READ key and label asks this, so what is shown and what acts agree.
inline bool ReadOffered(const FileState& f) { return f.FileOpen && f.RecordCount > 1; }

// SAVE can append the puzzle: a file is open to take it, and the puzzle did not
// come from that file (it is there already).
inline bool SaveOffered(const Puzzle& p, const FileState& f) { return f.FileOpen && !p.PuzzleFromFile; }

// Hints a puzzle has left.
inline bool HintsLeft(const Puzzle& p) { return p.HintCount < kMaxHints; }

// Where the game waits for a key, for what it tells its host: the step of the
// loop that runs, and the row-25 prompt being answered inside it, if any.
enum class Next;
struct WaitPlace {
    Next step{};
    bool prompting = false;
    std::string_view promptLabel;
    std::string promptText;
};

// Cursor shapes chosen at start-up by the kind of display.
struct CursorShapes {
    int NormalStart = 6, NormalStop = 7, InsertStart = 0, InsertStop = 7;
};

struct Game {
    Game(console::Host& host, const Edition& edition);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;
    console::Console con;
    const Edition& ed;
    Keyboard keyboard;
    // Where command keys come from: the keyboard, or a demo played over it.
    KeySource* keys = &keyboard;
    std::unique_ptr<KeySource> demo;
    CursorShapes shapes;
    Puzzle puzzle;
    ComposeState compose;
    SolveState solve;
    FileState file;
    KeepState keep;
    WaitPlace waiting;
    int W() const { return ed.Width(); }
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
    Resume,        // after the title: the kept puzzle back in solve mode, or compose mode
    Exit,
};

// A command key and the step it runs: each mode's command table lists these.
struct KeyCommand {
    int scan;
    Next (*run)(Game&);
};
// The command of `scan` in `table`, or none.
const KeyCommand* FindCommand(std::span<const KeyCommand> table, int scan);

// The key the game acts on next, from its key source; `watch` runs while it waits.
console::KeyText WaitForKey(Game& g, ClockWatch watch = nullptr);

}  // namespace game
