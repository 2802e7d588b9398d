/*
 * Carries out the screen, keyboard, sound, printer and file operations of a PC program on top of a
 * Host. The functions share one Console: it holds the colours, width and held keys, the host's
 * screen holds the characters and cursor, and Files holds the open record file and key script.
 * Rows and columns count from 1. OpenRecordFile must come before records are read or written,
 * since it also sets the record length, and OpenScriptFile before script keys are read; each first
 * closes the file opened before it.
 */
#include "console/console.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/cp437.h"
#include "platform/data_dir.h"
#include "platform/dos_file.h"
#include "platform/play_dir.h"
#include "platform/host.h"
#include "platform/kept_files.h"
#include "platform/key_record.h"
#include "platform/screen.h"

namespace console {

// The size of recordBuffer is the record length from which file offsets are computed. A script is
// held in memory as a whole, with scriptPos as the index of its next unread byte.
struct Console::Files {
    platform::DosFile record;
    std::vector<std::uint8_t> recordBuffer;
    platform::DosFile script;
    std::vector<std::uint8_t> scriptBytes;
    std::size_t scriptPos = 0;
};

namespace {

constexpr int kRows = 25;
constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;
// The PC scrolls rows 1-24 when the cursor moves down from row 24 or 25; row 25 stays.
constexpr int kScrollBottom = 24;

platform::Screen& Grid(Console& c) { return c.host.screen; }
const platform::Screen& Grid(const Console& c) { return c.host.screen; }

// Moves to column 1 of the next row. From row 24 or 25 it scrolls instead, fills the freed row
// with the current attribute and leaves the cursor in row 24, so text running off row 25 continues
// above it.
void CursorDown(Console& c) {
    auto& s = Grid(c);
    if (s.cursorRow >= kScrollBottom) {
        platform::ScreenScrollUp(s, 1, kScrollBottom, {' ', CurrentAttribute(c)});
        s.cursorRow = kScrollBottom;
    } else {
        ++s.cursorRow;
    }
    s.cursorCol = 1;
}

// The injected answer of the next operation of this kind, or 0.
int InjectedError(Console& c, RecordOp op) {
    // Each kind of operation has its own queue, and an entry is used up by one call. A queued 0
    // lets that call go through, so a later one can be made to fail.
    auto& queue = c.injectedErrors[static_cast<std::size_t>(op)];
    if (queue.empty()) return 0;
    int e = queue.front();
    queue.pop_front();
    return e;
}

// The product is rounded once, so the error does not grow with the number of ticks.
int TicksToMs(int ticks) { return static_cast<int>(std::lround(ticks * 1000.0 / kTicksPerSecond)); }

// Where the keys of a script end: at its last byte, or at a Ctrl+Z standing where
// a key begins (the scan code after a 0 may be any byte).
std::size_t ScriptLength(std::span<const std::uint8_t> bytes) {
    constexpr std::uint8_t kEndOfText = 26;
    // In 65, 0, 26, 66, 26 the first 26 follows a 0 and belongs to that key, so the keys end at
    // index 4.
    std::size_t i = 0;
    while (i < bytes.size() && bytes[i] != kEndOfText) i += bytes[i] == 0 ? 2u : 1u;
    // A 0 as the very last byte makes the step of two overshoot the end by one.
    return std::min(i, bytes.size());
}

}  // namespace

Console::Console(Host& h) : host(h), files(std::make_unique<Files>()) {}

Console::~Console() {
    platform::DosClose(files->record);
    platform::DosClose(files->script);
}

// Clears to attribute 0x07 whatever the current colours are; those stay set for the text written
// next.
void SetTextMode(Console& c, int width) {
    c.width = width;
    platform::ScreenResize(Grid(c), kRows, width);
    platform::ScreenFill(Grid(c), {' ', 0x07});
    Grid(c).cursorRow = 1;
    Grid(c).cursorCol = 1;
}

void SetSpareRow(Console& c, int row) { Grid(c).spareRow = std::clamp(row, 0, kRows); }

void SetColors(Console& c, int foreground) { c.foreground = foreground & 15; }
void SetColors(Console& c, int foreground, int background) {
    // Values out of range wrap: a background of 9 becomes 1. The limits of 15 and 7 keep the
    // attribute at 127 or less.
    c.foreground = foreground & 15;
    c.background = background & 7;
}
Colors CurrentColors(const Console& c) { return {c.foreground, c.background}; }
void SetColors(Console& c, Colors colors) { SetColors(c, colors.foreground, colors.background); }

std::uint8_t CurrentAttribute(const Console& c) {
    return static_cast<std::uint8_t>(c.foreground + 16 * c.background);
}

void ClearScreen(Console& c) {
    platform::ScreenFill(Grid(c), {' ', CurrentAttribute(c)});
    Grid(c).cursorRow = 1;
    Grid(c).cursorCol = 1;
}

// A position off the screen is moved to the nearest edge, so PutText starts on a cell that exists.
void MoveCursor(Console& c, int row, int column) {
    Grid(c).cursorRow = std::clamp(row, 1, kRows);
    Grid(c).cursorCol = std::clamp(column, 1, c.width);
}

void ShowCursor(Console& c, bool visible) { Grid(c).cursorVisible = visible; }

void SetCursorShape(Console& c, int startLine, int) {
    // A shape that starts at the top scan line fills the cell: the insert cursor.
    Grid(c).cursorShape = startLine == 0 ? platform::CursorShape::Insert : platform::CursorShape::Normal;
}

void PutText(Console& c, std::string_view text) {
    auto& s = Grid(c);
    for (char ch : text) {
        platform::ScreenAt(s, s.cursorRow, s.cursorCol) = {static_cast<std::uint8_t>(ch), CurrentAttribute(c)};
        // The cursor moves on as soon as the last column is written and never rests beyond the
        // width. Filling row 24 to its end therefore scrolls at once.
        if (++s.cursorCol > c.width) CursorDown(c);
    }
}

void PutTextLine(Console& c, std::string_view text) {
    // A text that ends in the last column has already moved the cursor down, so the step after it
    // leaves an empty row.
    PutText(c, text);
    CursorDown(c);
}

void PutTextAt(Console& c, int row, int column, std::string_view text) {
    MoveCursor(c, row, column);
    PutText(c, text);
}

int GetCursorRow(const Console& c) { return Grid(c).cursorRow; }
int GetCursorColumn(const Console& c) { return Grid(c).cursorCol; }
bool IsMonochromeDisplay(const Console& c) { return c.host.Monochrome(); }
void Present(Console& c) { c.host.Present(); }

// Keeps the pointer, not a copy: the record must live until another one or null is set. Null turns
// recording off.
void RecordKeysTo(Console& c, KeyRecord* record) { c.keyRecord = record; }

// Keys put aside by WaitForEscape come before new ones, in the order they arrived. The host is not
// polled for them, so the screen is presented here.
KeyText PollKey(Console& c) {
    if (c.heldKeys.empty()) return c.host.PollKey();
    c.host.Present();
    KeyText key = std::move(c.heldKeys.front());
    c.heldKeys.pop_front();
    return key;
}

// A held key counts as input already waiting, so this returns at once without using up the
// timeout.
bool WaitForInput(Console& c, int timeoutMs) {
    if (c.heldKeys.empty()) return c.host.WaitInput(timeoutMs);
    c.host.Present();
    return true;
}

// Only a lone Escape, byte 27, gives true. Any other key is held for PollKey rather than lost, and
// an empty result is not held.
bool WaitForEscape(Console& c, int timeoutMs) {
    KeyText key = c.host.WaitOutside(timeoutMs);
    if (key.size() == 1 && key[0] == 27) return true;
    if (!key.empty()) c.heldKeys.push_back(std::move(key));
    return false;
}

// Polls before it waits, so a held key is returned without delay. Cell requests are taken from the
// input and dropped, since the caller wants a key someone pressed.
KeyText ReadRealKey(Console& c) {
    KeyText key;
    while ((key = PollKey(c)).empty() || IsCellRequest(key)) WaitForInput(c, -1);
    return key;
}

void ShowFacts(Console& c, const HostFacts& facts) { c.host.ShowFacts(facts); }

void PlayTone(Console& c, int frequency, int ticks, bool audibleOnTerminal) {
    // A tone without length goes to the host without waiting for the one before, and the end time
    // is set to now so that the next tone need not wait either.
    if (ticks <= 0) {
        c.host.Tone(frequency, 0, audibleOnTerminal);
        c.toneEndMs = c.host.TimeOfDayMs();
        return;
    }
    std::int64_t now = c.host.TimeOfDayMs();
    std::int64_t left = c.toneEndMs - now;
    if (left < -kDayMs / 2) left += kDayMs;  // the clock passed midnight
    if (left > 0 && left <= TicksToMs(255)) {
        c.host.AwaitTone(static_cast<int>(left));
        // The wait took time, and the end of the new tone is counted from its own start.
        now = c.host.TimeOfDayMs();
    }
    c.host.Tone(frequency, ticks, audibleOnTerminal);
    c.toneEndMs = now + TicksToMs(ticks);
}

void Beep(Console& c) { PlayTone(c, 800, 4); }

std::string TimeOfDay(Console& c) { return platform::FormatTimeOfDay(c.host.TimeOfDayMs()); }
std::int64_t TimeOfDayMs(Console& c) { return c.host.TimeOfDayMs(); }
int MsToNextSecond(std::int64_t timeOfDayMs) { return platform::MsToNextSecond(timeOfDayMs); }

void Reseed(Console& c, int seed) { c.random.seed(static_cast<std::mt19937::result_type>(seed)); }

std::uint32_t RandomBits(Console& c) { return static_cast<std::uint32_t>(c.random()); }

void Pause(Console& c, int ms) { c.host.Pause(ms); }

int PrintLine(Console& c, std::string_view text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); i += kPrinterLineWidth) {
        bytes += text.substr(i, kPrinterLineWidth);
        // A line filled exactly gets its own line end besides the closing one, so a text of just
        // kPrinterLineWidth characters is followed by an empty line. An empty text gives a single
        // line end.
        if (i + kPrinterLineWidth <= text.size()) bytes += "\r\n";  // the paper is full
    }
    bytes += "\r\n";
    return c.host.PrintWrite(bytes);
}

int EndPrintout(Console& c) { return c.host.PrintEnd(); }
void CancelPrintout(Console& c) { c.host.PrintCancel(); }

int OpenRecordFile(Console& c, std::string_view name, int recordLength) {
    CloseRecordFile(c);
    // The buffer is sized and zeroed before anything can fail, so RecordBuffer has the full record
    // length even after a failed open.
    c.files->recordBuffer.assign(static_cast<std::size_t>(recordLength), 0);
    if (int e = InjectedError(c, RecordOp::Open)) return e;
    // A name the current directory lacks may be the player's in the play directory.
    const std::string dir = platform::PuzzleFileDirectory(name, c.host.starterFiles);
    return platform::DosOpen(name, platform::OpenMode::ReadWriteCreate, c.files->record, dir);
}

int FileLength(Console& c, std::int64_t& length) {
    if (int e = InjectedError(c, RecordOp::Length)) return e;
    return platform::DosLength(c.files->record, length);
}

std::span<std::uint8_t> RecordBuffer(Console& c) { return c.files->recordBuffer; }

int ReadRecord(Console& c, int n) {
    // Records count from 1, and a lower number would give a negative offset. It is refused before
    // an injected error is used up.
    if (n < 1) return platform::kDosBadFileNumber;
    if (int e = InjectedError(c, RecordOp::Read)) return e;
    auto len = static_cast<std::int64_t>(c.files->recordBuffer.size());
    // With records of 128 bytes, record 3 starts at 2 * 128 = 256.
    return platform::DosReadAt(c.files->record, (n - 1) * len, c.files->recordBuffer);
}

int WriteRecord(Console& c, int n) {
    if (n < 1) return platform::kDosBadFileNumber;
    if (int e = InjectedError(c, RecordOp::Write)) return e;
    auto len = static_cast<std::int64_t>(c.files->recordBuffer.size());
    // The whole buffer is written, so a caller changing part of a record must have read that
    // record into it first.
    return platform::DosWriteAt(c.files->record, (n - 1) * len, c.files->recordBuffer);
}

int TryLockRecordFile(Console& c, bool& busy) {
    // Cleared first, so an injected error does not leave the caller with an old answer.
    busy = false;
    if (int e = InjectedError(c, RecordOp::Lock)) return e;
    return platform::DosTryLock(c.files->record, busy);
}
int UnlockRecordFile(Console& c) { return platform::DosUnlock(c.files->record); }
int SyncRecordFile(Console& c) {
    if (int e = InjectedError(c, RecordOp::Sync)) return e;
    return platform::DosSync(c.files->record);
}
void CloseRecordFile(Console& c) { platform::DosClose(c.files->record); }
bool RecordFileOpen(const Console& c) { return c.files->record.fd >= 0; }
int DeleteFile(std::string_view name) { return platform::DosDelete(name); }
bool RecordFileStillNamed(const Console& c) { return platform::DosStillNamed(c.files->record); }
int DeleteRecordFileIfUnused(Console& c, bool& deleted) {
    return platform::DosDeleteIfUnused(c.files->record, deleted);
}

std::string RecordFileIdentity(const Console& c) {
    const platform::DosFile& f = c.files->record;
    // Without an open file there is no path to identify, and the result is empty.
    if (f.fd < 0) return {};
    return platform::KeptFileIdentity(f.path);
}

void KeepProgress(Console& c, std::string_view name, std::string_view bytes) { c.host.Keep(name, bytes); }

KeptLoad LoadProgress(Console& c, std::string_view name, std::string& bytes) { return c.host.LoadKept(name, bytes); }

std::string_view ScriptName(const Console& c) { return c.scriptName; }

int OpenScriptFile(Console& c, std::string_view name) {
    CloseScriptFile(c);
    // Set before the open and not cleared by CloseScriptFile, so ScriptName still gives the name
    // after a failure.
    c.scriptName = name;
    // A script of the player's own in the current directory, else the shipped one.
    if (int e = platform::OpenUsersOrShipped(name, c.files->script)) return e;
    std::int64_t len = 0;
    int e = platform::DosLength(c.files->script, len);
    if (e == platform::kDosOk) {
        // A key script is small; anything past 1 MiB is not one.
        c.files->scriptBytes.resize(static_cast<std::size_t>(std::clamp<std::int64_t>(len, 0, 1 << 20)));
        e = platform::DosReadAt(c.files->script, 0, c.files->scriptBytes);
    }
    if (e != platform::kDosOk) {
        // A script whose length or bytes cannot be read is dropped whole, so no partly read keys
        // are left to play.
        CloseScriptFile(c);
        return e;
    }
    // From here the bytes end where the keys end, and ScriptAtEnd only has to compare the position
    // with the size.
    c.files->scriptBytes.resize(ScriptLength(c.files->scriptBytes));
    c.files->scriptPos = 0;
    return platform::kDosOk;
}

bool ScriptAtEnd(const Console& c) { return c.files->scriptPos >= c.files->scriptBytes.size(); }
std::size_t ScriptOffset(const Console& c) { return c.files->scriptPos; }
std::span<const std::uint8_t> ScriptKeys(const Console& c) { return c.files->scriptBytes; }

KeyText ReadScriptChar(Console& c) {
    if (ScriptAtEnd(c)) return {};
    // Gives one byte for each call, so a key written as 0 and a scan code takes two calls.
    return KeyText(1, static_cast<char>(c.files->scriptBytes[c.files->scriptPos++]));
}

void CloseScriptFile(Console& c) {
    platform::DosClose(c.files->script);
    c.files->scriptBytes.clear();
    // With no bytes and position 0, ScriptAtEnd is true until another script is opened.
    c.files->scriptPos = 0;
}

void RecordKey(Console& c, const KeyText& key) {
    if (c.keyRecord) platform::AppendKey(*c.keyRecord, key);
}

void AppendCp437Glyph(std::string& out, std::uint8_t ch) { platform::AppendCp437Glyph(out, ch); }

// Closes both files and sends the host a tone without length before it throws, so the next run
// starts with neither file open. Restart unwinds the stack up to whoever catches it; control never
// comes back to the caller.
[[noreturn]] void RestartProgram(Console& c) {
    CloseRecordFile(c);
    CloseScriptFile(c);
    c.host.Tone(0, 0, false);
    throw Restart{};
}

}  // namespace console
