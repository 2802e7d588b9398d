// Moving records between the puzzle file and the game, and reporting failures:
// on row 25 where the player may retry, by ending the game where no prompt covers.
#pragma once
#include <string>
#include <string_view>

#include "game/files/puzzle_format.h"
#include "game/state.h"

namespace game {

inline constexpr int kEscape = 27;
// The player gave up waiting for a lock another program held; no error to show.
inline constexpr int kLockGivenUp = -2;
inline constexpr std::string_view kLockWaitText = "Puzzle file in use, waiting. ESC=Cancel";

// The message of an error code, or of kNotQuillFile.
std::string FileErrorMessage(int reason);
// Beep, the message and ", Press a key. ESC=Cancel" on row 25, one key from the
// real keyboard (also in demo mode), row 25 blank again. Returns the key.
console::KeyText ShowFileError(Game& g, int reason);
bool IsEscape(const console::KeyText& key);
// A failed step the player may retry: true when they give up, by Esc at the
// error line or already while waiting for the lock.
bool GivesUp(Game& g, int code);

// Record n of the open file into / out of a record; 0 or an error code.
int ReadRecordInto(Game& g, int n, Record& r);
int WriteRecordFrom(Game& g, int n, const Record& r);

// The player's place as closing the file stores it: `CurrentRecord` into the
// player's entry of `header` (record 1 as read under the lock) with the signature,
// written back and put on disk. Only the player's own entry takes it: after the
// scores were cleared the entry is free, and a newcomer must not inherit it; the
// header is then left alone. 0 or an error code; `failed` names the failed step.
int StorePlayerPlace(Game& g, Record& header, std::string_view& failed);

// Ends the game (terminal restored, message on standard error, status 1) when a
// transfer that no prompt covers fails. `what` names the transfer.
void RequireTransfer(Game& g, int code, std::string_view what);

// The exclusive lock on the open file for one read-modify-write; released on
// leaving the scope. `code` is 0 when the lock is held. While another program
// holds it the game waits on the host (keys and signals are seen), says so on
// row 25 after half a second, and Esc gives up: `code` is then kLockGivenUp.
struct RecordLock {
    explicit RecordLock(Game& g);
    ~RecordLock();
    RecordLock(const RecordLock&) = delete;
    RecordLock& operator=(const RecordLock&) = delete;
    void Release();
    Game& game;
    int code;
};

}  // namespace game
