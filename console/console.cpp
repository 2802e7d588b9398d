#include "console/console.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/data_dir.h"
#include "platform/key_record.h"
#include "platform/screen.h"

namespace console {
namespace {

constexpr int kRows = 25;
constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;
// The PC scrolls rows 1-24 when the cursor moves down from row 24 or 25; row 25 stays.
constexpr int kScrollBottom = 24;

platform::Screen& Grid(Console& c) { return c.host.screen; }
const platform::Screen& Grid(const Console& c) { return c.host.screen; }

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
    auto& queue = c.injectedErrors[static_cast<std::size_t>(op)];
    if (queue.empty()) return 0;
    int e = queue.front();
    queue.pop_front();
    return e;
}

int TicksToMs(int ticks) { return static_cast<int>(std::lround(ticks * 1000.0 / kTicksPerSecond)); }

// Where the keys of a script end: at its last byte, or at a Ctrl+Z standing where
// a key begins (the scan code after a 0 may be any byte).
std::size_t ScriptLength(std::span<const std::uint8_t> bytes) {
    constexpr std::uint8_t kEndOfText = 26;
    std::size_t i = 0;
    while (i < bytes.size() && bytes[i] != kEndOfText) i += bytes[i] == 0 ? 2u : 1u;
    return std::min(i, bytes.size());
}

}  // namespace

Console::~Console() {
    platform::DosClose(recordFile);
    platform::DosClose(scriptFile);
}

void SetTextMode(Console& c, int width) {
    c.width = width;
    platform::ScreenResize(Grid(c), kRows, width);
    platform::ScreenFill(Grid(c), {' ', 0x07});
    Grid(c).cursorRow = 1;
    Grid(c).cursorCol = 1;
}

void SetColors(Console& c, int foreground) { c.foreground = foreground & 15; }
void SetColors(Console& c, int foreground, int background) {
    c.foreground = foreground & 15;
    c.background = background & 7;
}
std::uint8_t CurrentAttribute(const Console& c) {
    return static_cast<std::uint8_t>(c.foreground + 16 * c.background);
}

void ClearScreen(Console& c) {
    platform::ScreenFill(Grid(c), {' ', CurrentAttribute(c)});
    Grid(c).cursorRow = 1;
    Grid(c).cursorCol = 1;
}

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
        if (++s.cursorCol > c.width) CursorDown(c);
    }
}

void PutTextLine(Console& c, std::string_view text) {
    PutText(c, text);
    CursorDown(c);
}

void PutTextAt(Console& c, int row, int column, std::string_view text) {
    MoveCursor(c, row, column);
    PutText(c, text);
}

std::uint8_t ReadCellChar(const Console& c, int row, int column) {
    return platform::ScreenAt(Grid(c), row, column).ch;
}
std::uint8_t ReadCellAttribute(const Console& c, int row, int column) {
    return platform::ScreenAt(Grid(c), row, column).attr;
}
int GetCursorRow(const Console& c) { return Grid(c).cursorRow; }
int GetCursorColumn(const Console& c) { return Grid(c).cursorCol; }
bool IsMonochromeDisplay(const Console& c) { return c.host.Monochrome(); }

KeyText PollKey(Console& c) {
    if (c.heldKeys.empty()) return c.host.PollKey();
    c.host.Present();
    KeyText key = std::move(c.heldKeys.front());
    c.heldKeys.pop_front();
    return key;
}

bool WaitForInput(Console& c, int timeoutMs) {
    if (c.heldKeys.empty()) return c.host.WaitInput(timeoutMs);
    c.host.Present();
    return true;
}

bool WaitForEscape(Console& c, int timeoutMs) {
    KeyText key = c.host.WaitOutside(timeoutMs);
    if (key.size() == 1 && key[0] == 27) return true;
    if (!key.empty()) c.heldKeys.push_back(std::move(key));
    return false;
}

KeyText ReadRealKey(Console& c) {
    KeyText key;
    while ((key = PollKey(c)).empty()) WaitForInput(c, -1);
    return key;
}
// Function keys always arrive as NUL + scan code, and the terminal host never
// lets Ctrl+C or Ctrl+Z act as signals: both services are already in force.
void HideSoftKeyLine(Console&) {}
void DisableBreakKey(Console&) {}

void PlayTone(Console& c, int frequency, int ticks, bool audibleOnTerminal) {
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
        now = c.host.TimeOfDayMs();
    }
    c.host.Tone(frequency, ticks, audibleOnTerminal);
    c.toneEndMs = now + TicksToMs(ticks);
}

void Beep(Console& c) { PlayTone(c, 800, 4); }

std::string TimeOfDay(Console& c) { return platform::FormatTimeOfDay(c.host.TimeOfDayMs()); }

void Reseed(Console& c, int seed) { c.random.seed(static_cast<std::mt19937::result_type>(seed)); }

double UnitRandom(std::mt19937& random) {
    // 24 random bits scaled by 2^-24: uniform and never 1.
    return static_cast<double>(random() >> 8) / 16777216.0;
}

double NextRandom(Console& c) { return UnitRandom(c.random); }

void Pause(Console& c, int ms) { c.host.Pause(ms); }

int PrintLine(Console& c, std::string_view text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); i += kPrinterLineWidth) {
        bytes += text.substr(i, kPrinterLineWidth);
        if (i + kPrinterLineWidth <= text.size()) bytes += "\r\n";  // the paper is full
    }
    bytes += "\r\n";
    return c.host.PrintWrite(bytes);
}

int EndPrintout(Console& c) { return c.host.PrintEnd(); }
void CancelPrintout(Console& c) { c.host.PrintCancel(); }

int OpenRecordFile(Console& c, std::string_view name, int recordLength) {
    CloseRecordFile(c);
    c.recordBuffer.assign(static_cast<std::size_t>(recordLength), 0);
    if (int e = InjectedError(c, RecordOp::Open)) return e;
    return platform::DosOpen(name, platform::OpenMode::ReadWriteCreate, c.recordFile);
}

int FileLength(Console& c, std::int64_t& length) {
    if (int e = InjectedError(c, RecordOp::Length)) return e;
    return platform::DosLength(c.recordFile, length);
}

int ReadRecord(Console& c, int n) {
    if (n < 1) return platform::kDosBadFileNumber;
    if (int e = InjectedError(c, RecordOp::Read)) return e;
    auto len = static_cast<std::int64_t>(c.recordBuffer.size());
    return platform::DosReadAt(c.recordFile, (n - 1) * len, c.recordBuffer);
}

int WriteRecord(Console& c, int n) {
    if (n < 1) return platform::kDosBadFileNumber;
    if (int e = InjectedError(c, RecordOp::Write)) return e;
    auto len = static_cast<std::int64_t>(c.recordBuffer.size());
    return platform::DosWriteAt(c.recordFile, (n - 1) * len, c.recordBuffer);
}

int TryLockRecordFile(Console& c, bool& busy) {
    busy = false;
    if (int e = InjectedError(c, RecordOp::Lock)) return e;
    return platform::DosTryLock(c.recordFile, busy);
}
int UnlockRecordFile(Console& c) { return platform::DosUnlock(c.recordFile); }
int SyncRecordFile(Console& c) {
    if (int e = InjectedError(c, RecordOp::Sync)) return e;
    return platform::DosSync(c.recordFile);
}
void CloseRecordFile(Console& c) { platform::DosClose(c.recordFile); }
bool RecordFileOpen(const Console& c) { return c.recordFile.fd >= 0; }
int DeleteFile(std::string_view name) { return platform::DosDelete(name); }
bool RecordFileStillNamed(const Console& c) { return platform::DosStillNamed(c.recordFile); }
int DeleteRecordFileIfUnused(Console& c, bool& deleted) { return platform::DosDeleteIfUnused(c.recordFile, deleted); }

void SetField(std::span<std::uint8_t> field, std::string_view text) {
    for (std::size_t i = 0; i < field.size(); ++i)
        field[i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : ' ';
}

std::array<std::uint8_t, 2> EncodeInt16(int value) {
    auto v = static_cast<std::uint16_t>(value);
    return {static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>(v >> 8)};
}

int DecodeInt16(std::span<const std::uint8_t, 2> bytes) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)));
}

std::array<std::uint8_t, 4> EncodeReal(double value) {
    if (value == 0 || !std::isfinite(value)) return {0, 0, 0, 0};
    int exp2 = 0;
    double f = std::frexp(std::fabs(value), &exp2);  // |value| = f * 2^exp2, f in [0.5, 1)
    auto mant = static_cast<std::uint32_t>(std::lround((2 * f - 1) * 8388608.0));
    int e = exp2 + 128;
    if (mant >= 8388608u) {
        mant = 0;
        ++e;
    }
    if (e < 1) return {0, 0, 0, 0};
    if (e > 255) {
        e = 255;
        mant = 8388607u;
    }
    std::uint8_t sign = value < 0 ? 0x80 : 0;
    return {static_cast<std::uint8_t>(mant & 0xFF), static_cast<std::uint8_t>((mant >> 8) & 0xFF),
            static_cast<std::uint8_t>(((mant >> 16) & 0x7F) | sign), static_cast<std::uint8_t>(e)};
}

double DecodeReal(std::span<const std::uint8_t, 4> b) {
    if (b[3] == 0) return 0;
    const std::uint32_t mant = b[0] | std::uint32_t{b[1]} << 8 | (b[2] & 0x7Fu) << 16;
    double v = std::ldexp(1.0 + mant / 8388608.0, b[3] - 129);
    return (b[2] & 0x80) ? -v : v;
}

int OpenScriptFile(Console& c, std::string_view name) {
    CloseScriptFile(c);
    c.scriptName = name;
    // A script of the player's own in the current directory, else the shipped one.
    if (int e = platform::OpenUsersOrShipped(name, c.scriptFile)) return e;
    std::int64_t len = 0;
    int e = platform::DosLength(c.scriptFile, len);
    if (e == platform::kDosOk) {
        // A key script is small; anything past 1 MiB is not one.
        c.scriptBytes.resize(static_cast<std::size_t>(std::clamp<std::int64_t>(len, 0, 1 << 20)));
        e = platform::DosReadAt(c.scriptFile, 0, c.scriptBytes);
    }
    if (e != platform::kDosOk) {
        CloseScriptFile(c);
        return e;
    }
    c.scriptBytes.resize(ScriptLength(c.scriptBytes));
    c.scriptPos = 0;
    return platform::kDosOk;
}

bool ScriptAtEnd(const Console& c) { return c.scriptPos >= c.scriptBytes.size(); }

KeyText ReadScriptChar(Console& c) {
    if (ScriptAtEnd(c)) return {};
    return KeyText(1, static_cast<char>(c.scriptBytes[c.scriptPos++]));
}

void CloseScriptFile(Console& c) {
    platform::DosClose(c.scriptFile);
    c.scriptBytes.clear();
    c.scriptPos = 0;
}

void RecordKey(Console& c, const KeyText& key) {
    if (c.keyRecord) platform::AppendKey(*c.keyRecord, key);
}

[[noreturn]] void RestartProgram(Console& c) {
    CloseRecordFile(c);
    CloseScriptFile(c);
    c.host.Tone(0, 0, false);
    throw Restart{};
}

}  // namespace console
