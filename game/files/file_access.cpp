/*
 * Carries records between the open puzzle file and the game through the console's record buffer,
 * and turns failures into either a row 25 prompt or an exception that ends the game. A
 * read-modify-write starts by constructing a RecordLock, whose code must be checked before the
 * record is read, changed and written. Results travel as integers: 0 for success, otherwise a code
 * that one table turns into text.
 */
#include "game/files/file_access.h"

#include <algorithm>
#include <array>

#include "game/format_time.h"
#include "game/legend.h"
#include "console/console.h"

namespace game {
namespace {

using namespace console;

struct CodeMessage {
    int code;
    std::string_view message;
};

constexpr std::array<CodeMessage, 11> kMessages = {{
    {kNotQuillFile, "Not Quill File"},
    {kLockGivenUp, "In use by another program"},
    {console::kDosBadFileNumber, "Bad file name"},
    {console::kDosBadFileName, "Bad file name"},
    {console::kDosTooManyFiles, "Bad file name"},
    {console::kDosWriteProtected, "Write Prot."},
    {console::kDosDiskNotReady, "Disk Not Ready"},
    {console::kDosMediaError, "Disk Error"},
    {console::kDosDeviceIo, "Device Error"},
    {console::kDosDiskFull, "Disk Full"},
    {console::kDosDeviceUnavailable, "Device Unavail"},
}};

constexpr std::string_view kTail = ", Press a key. ESC=Cancel";
constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;

static_assert(kLockWaitText.size() <= 39, "row 25 of the 40-column Edition");

// The clock restarts at midnight, so the difference is wrapped into one day: a start at 86,399,900
// ms and a reading of 100 ms give -86,399,800, which becomes 200.
std::int64_t SinceMs(Console& c, std::int64_t startMs) {
    return ((console::TimeOfDayMs(c) - startMs) % kDayMs + kDayMs) % kDayMs;
}

// Polls the lock on the host's waits rather than blocking in fcntl, which would
// hold off keys and signals until the other program lets go.
int TakeLock(Game& g) {
    Console& c = g.con;
    bool busy = false;
    if (int e = TryLockRecordFile(c, busy); e || !busy) return e;
    const std::int64_t start = console::TimeOfDayMs(c);
    const int row = GetCursorRow(c), column = GetCursorColumn(c);
    bool told = false;
    int code = 0;
    for (;;) {
        if (WaitForEscape(c, console::kLockRetryMs)) {
            code = kLockGivenUp;
            break;
        }
        if ((code = TryLockRecordFile(c, busy)) != 0 || !busy) break;
        if (!told && SinceMs(c, start) >= console::kLockQuietMs) {
            PutTextAt(c, kBottomRow, 1, kLockWaitText);
            MoveCursor(c, row, column);
            told = true;
        }
    }
    if (told) {
        ClearBottomLine(g);
        MoveCursor(c, row, column);
    }
    return code;
}

}  // namespace

std::string FileErrorMessage(int reason) {
    for (const auto& m : kMessages)
        if (m.code == reason) return std::string(m.message);
    return "Error" + NumberText(reason);
}

console::KeyText ShowFileError(Game& g, int reason) {
    using namespace console;
    Beep(g.con);
    std::string row = FileErrorMessage(reason) + std::string(kTail);
    // At 40 columns the row is cut to 39, exactly a 14-character message such as "Disk Not Ready"
    // plus the 25-character tail.
    row.resize(std::min<std::size_t>(row.size(), static_cast<std::size_t>(g.W() - 1)));
    PutTextAt(g.con, kBottomRow, 1, row);
    console::KeyText key = ReadRealKey(g.con);
    ClearBottomLine(g);
    return key;
}

// The order of the test matters: after Esc has ended the wait, no second prompt appears. Call it
// only with a failure, since code 0 would still show an error line.
bool GivesUp(Game& g, int code) { return code == kLockGivenUp || IsEscape(ShowFileError(g, code)); }

bool IsEscape(const console::KeyText& key) { return key.size() == 1 && console::KeyCode(key) == kEscape; }

int ReadRecordInto(Game& g, int n, Record& r) {
    if (int e = console::ReadRecord(g.con, n)) return e;
    // Reached only after a successful read, so on failure `r` keeps its old contents.
    std::copy_n(console::RecordBuffer(g.con).begin(), kRecordLength, r.begin());
    return 0;
}

int WriteRecordFrom(Game& g, int n, const Record& r) {
    std::copy(r.begin(), r.end(), console::RecordBuffer(g.con).begin());
    return console::WriteRecord(g.con, n);
}

// `failed` is set before each step, so on success it still names the last one; only a nonzero
// result gives it meaning.
int StorePlayerPlace(Game& g, Record& header, std::string_view& failed) {
    const auto& f = g.file;
    if (GetText(header, PlayerInitialsField(f.PlayerSlot)) != f.PlayerInitials) return 0;
    SetInt(header, PlayerLastRecord(f.PlayerSlot), f.CurrentRecord);
    SetText(header, kSignature, kSignatureText);
    failed = "write its header";
    if (int e = WriteRecordFrom(g, 1, header)) return e;
    failed = "write its header to disk";
    return console::SyncRecordFile(g.con);
}

void RequireTransfer(Game& g, int code, std::string_view what) {
    if (code == 0) return;
    std::string name = g.file.FileName;
    while (!name.empty() && name.back() == ' ') name.pop_back();
    std::string reason = FileErrorMessage(code);
    while (!reason.empty() && reason.back() == ' ') reason.pop_back();
    // A code already spelled out in an "Error" text is not repeated, and negative codes such as
    // kLockGivenUp show no number.
    if (code > 0 && reason.find(std::to_string(code)) == std::string::npos)
        reason += " (code " + std::to_string(code) + ")";
    throw console::FatalError{"puzzle file " + name + ": cannot " + std::string(what) + ": " + reason};
}

RecordLock::RecordLock(Game& g) : game(g), code(TakeLock(g)) {}
RecordLock::~RecordLock() { Release(); }
void RecordLock::Release() {
    if (code == 0) console::UnlockRecordFile(game.con);
    // Any value but 0 marks the lock as not held, so the destructor after an early Release does
    // not unlock a second time.
    code = -1;
}

}  // namespace game
