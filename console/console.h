// The game's only contact with the machine: screen cells (written, never read
// back: the game's rules keep their own model), cursor, keys, tones, time of day, chance, printer, one record file, one script file.
// The machine's types stay unseen here; the PC's words (keys, DOS codes) come
// from their one home and are named as the console's own.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <string_view>

#include "pc/host_facts.h"
#include "pc/vocabulary.h"

namespace platform {
class Host;
struct KeyRecord;
}  // namespace platform

namespace console {

using Host = platform::Host;
using KeyRecord = platform::KeyRecord;

using pc::BoardCell;
using pc::CellRequest;
using pc::DosError;
using pc::ExtendedKey;
using pc::FactsMode;
using pc::FatalError;
using pc::HostFacts;
using pc::IsCellRequest;
using pc::KeptLoad;
using pc::IsExtended;
using pc::KeyCode;
using pc::KeyText;
using pc::kLetterScanCodes;
using pc::kLockQuietMs;
using pc::kLockRetryMs;
using pc::OfferedCommand;
using pc::RequestedCell;
using pc::Scan;
using enum pc::DosError;
using enum pc::Scan;

// The record-file operations, named for fault injection in tests.
enum class RecordOp { Open, Length, Read, Write, Lock, Sync, Count };

// Thrown by RestartProgram; caught at the top of the game, which starts afresh.
struct Restart {};

struct Console {
    explicit Console(Host& h);
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;
    ~Console();

    Host& host;  // complete only in the console's own code: the game goes through the functions below
    int width = 80;
    int foreground = 7;
    int background = 0;
    std::int64_t toneEndMs = 0;  // time of day at which a sounding tone ends
    std::mt19937 random{0};

    // The record and script files with their bytes, in the machine's file type,
    // which only the console's own code sees.
    struct Files;
    std::unique_ptr<Files> files;

    // Test hook: error codes that the next operations of each kind answer with
    // instead of touching the file (0 lets one through). Empty in play.
    std::array<std::deque<int>, static_cast<std::size_t>(RecordOp::Count)> injectedErrors;

    // Keys read while the game only looked for Esc, given to it later in order.
    std::deque<KeyText> heldKeys;

    std::string scriptName;  // as last opened: reopened by this name when it ends

    // Where the keys taken from the keyboard are recorded (--record); none in play.
    KeyRecord* keyRecord = nullptr;
};

// Screen and cursor.
void SetTextMode(Console& c, int width);
// A row that no screen of the game draws on: a display one row short of the
// text mode shows every screen without it.
void SetSpareRow(Console& c, int row);
void SetColors(Console& c, int foreground);
void SetColors(Console& c, int foreground, int background);
std::uint8_t CurrentAttribute(const Console& c);
// The colours writes take now: kept before a message in colours of its own and set
// again after it.
struct Colors {
    int foreground, background;
};
Colors CurrentColors(const Console& c);
void SetColors(Console& c, Colors colors);
void ClearScreen(Console& c);
void MoveCursor(Console& c, int row, int column);
void ShowCursor(Console& c, bool visible);
void SetCursorShape(Console& c, int startLine, int stopLine);
void PutText(Console& c, std::string_view text);
void PutTextLine(Console& c, std::string_view text);
// PutText at a place, in one colour: the commonest drawing step.
void PutTextAt(Console& c, int row, int column, std::string_view text);
int GetCursorRow(const Console& c);
int GetCursorColumn(const Console& c);
bool IsMonochromeDisplay(const Console& c);
// Shows the screen as it now is (a terminal: the cells that changed).
void Present(Console& c);

// Keyboard.
// Where the keys taken from the keyboard are recorded (--record); none: nowhere.
void RecordKeysTo(Console& c, KeyRecord* record);
KeyText PollKey(Console& c);
// Blocks until a key is waiting or timeoutMs has passed (negative: no limit).
bool WaitForInput(Console& c, int timeoutMs);
// The next key typed on the real keyboard, waiting for it without spinning: a
// host's request for a board cell is no key typed, and is dropped.
KeyText ReadRealKey(Console& c);
// A wait on another program (its lock): up to timeoutMs, true when Esc was typed.
// Any other key is kept for the game's next read, so that nothing typed is lost.
bool WaitForEscape(Console& c, int timeoutMs);

// What the game tells its host at each key wait.
void ShowFacts(Console& c, const HostFacts& facts);

// Sound, time, chance.
inline constexpr double kTicksPerSecond = pc::kToneTicksPerSecond;
void PlayTone(Console& c, int frequency, int ticks, bool audibleOnTerminal = true);
void Beep(Console& c);
std::string TimeOfDay(Console& c);
// Milliseconds since midnight, and until the seconds digit of that time next changes.
std::int64_t TimeOfDayMs(Console& c);
int MsToNextSecond(std::int64_t timeOfDayMs);
void Reseed(Console& c, int seed);
// The next 32 bits of the generator that Reseed seeds.
std::uint32_t RandomBits(Console& c);
void Pause(Console& c, int ms);

// Printer. The lines of one printout make one job: PrintLine adds a line (0, or
// an error code, and the line is not printed), EndPrintout hands the job over
// (0, or an error code, and the job waits to be handed over again or cancelled),
// CancelPrintout drops it.
int PrintLine(Console& c, std::string_view text);
int EndPrintout(Console& c);
void CancelPrintout(Console& c);
// The printer's paper is this many characters wide: a line that fills it ends
// there, and its own line end then gives one more empty line.
inline constexpr std::size_t kPrinterLineWidth = 80;

// Record file.
int OpenRecordFile(Console& c, std::string_view name, int recordLength);
int FileLength(Console& c, std::int64_t& length);
// The bytes of one record, as the last read left them or the next write takes them.
std::span<std::uint8_t> RecordBuffer(Console& c);
int ReadRecord(Console& c, int n);
int WriteRecord(Console& c, int n);
// Exclusive lock around a read-modify-write, taken only if nobody else holds it
// (`busy` then tells so; the game decides how to wait), and making confirmed
// writes durable.
int TryLockRecordFile(Console& c, bool& busy);
int UnlockRecordFile(Console& c);
int SyncRecordFile(Console& c);
void CloseRecordFile(Console& c);
bool RecordFileOpen(const Console& c);
int DeleteFile(std::string_view name);
// Whether the open record file is still the file its name names (another game
// may have deleted it), and deleting it if this game made it and it is still
// empty (under the lock); `deleted` tells whether it went.
bool RecordFileStillNamed(const Console& c);
int DeleteRecordFileIfUnused(Console& c, bool& deleted);

// The open record file's full path: what tells one puzzle file from another.
// Empty with no file open.
std::string RecordFileIdentity(const Console& c);

// The puzzle in progress, kept for the player: `bytes` stored whole under `name`
// (a plain file name), or forgotten with empty bytes. Never waits on a disk.
void KeepProgress(Console& c, std::string_view name, std::string_view bytes);
// What is kept under `name`: the bytes when Read.
KeptLoad LoadProgress(Console& c, std::string_view name, std::string& bytes);

// Script file (the demo's key stream).
int OpenScriptFile(Console& c, std::string_view name);
// The name the script was last opened by; empty before the first.
std::string_view ScriptName(const Console& c);
bool ScriptAtEnd(const Console& c);
// How many bytes of the script have been read: back to 0 when it starts again.
std::size_t ScriptOffset(const Console& c);
// The keys of the open script as its file gave them (none when no script is open).
std::span<const std::uint8_t> ScriptKeys(const Console& c);
KeyText ReadScriptChar(Console& c);
void CloseScriptFile(Console& c);

// Recording: a key taken from the keyboard, appended to the key record if there is one.
void RecordKey(Console& c, const KeyText& key);

// The UTF-8 form of a code page 437 byte's glyph, appended to `out`.
void AppendCp437Glyph(std::string& out, std::uint8_t ch);

// Program.
[[noreturn]] void RestartProgram(Console& c);

}  // namespace console
