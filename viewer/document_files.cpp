#include "viewer/document_files.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "platform/data_dir.h"
#include "viewer/document_commit.h"
#include "viewer/keyboard.h"
#include "viewer/screen_services.h"
#include "viewer/viewer_texts.h"

namespace viewer {
namespace {

constexpr std::int64_t kBackStep = 8192;

// Where the disk prompt stands, by screen width.
struct DiskPrompt {
    int width, insertCol, enterCol;
};
constexpr DiskPrompt kDiskPrompts[] = {{80, 32, 29}, {40, 12, 9}};
constexpr int kInsertRow = 11, kEnterRow = 12;

const DiskPrompt& DiskPromptFor(const Layout& l) {
    return l.width == 40 ? kDiskPrompts[1] : kDiskPrompts[0];
}

void DrawDiskPrompt(Viewer& v, std::uint8_t letter) {
    const DiskPrompt& at = DiskPromptFor(v.layout);
    BlankScreen(v);
    WriteMessage(v, kInsertRow, at.insertCol, kInsertDiskette);
    // The letter goes in as a cell: a control byte must not act as one.
    const int letterCol = at.insertCol + int(kInsertDiskette.size());
    PutCell(v, kInsertRow, letterCol, letter, GetCell(v, kInsertRow, letterCol).attr);
    WriteMessage(v, kEnterRow, at.enterCol, kPressEnter);
}

int OpenDocumentFile(const Document& doc, std::string_view ext, platform::DosFile& f) {
    std::string typed = doc.name + "." + std::string(ext);
    return platform::DosOpen(typed, platform::OpenMode::ReadOnly, f, doc.dir);
}

// The files of one build of the document, opened together.
struct OpenedFiles {
    platform::DosFile contents, lookup;
    std::array<platform::DosFile, kMaxVolumes> volumes{};
};

void CloseAll(OpenedFiles& files) {
    platform::DosClose(files.contents);
    platform::DosClose(files.lookup);
    for (auto& f : files.volumes) platform::DosClose(f);
}

// One file of the document; with a committed build not yet carried out, the file at its
// temporary name where there still is one.
int OpenPart(const Document& doc, const Journal* pending, std::string_view ext, platform::DosFile& f) {
    if (!pending) return OpenDocumentFile(doc, ext, f);
    const std::string name = pending->name + "." + std::string(ext);
    int e = platform::DosOpen(name + std::string(kTempSuffix), platform::OpenMode::ReadOnly, f, doc.dir);
    return e == platform::kDosFileNotFound ? platform::DosOpen(name, platform::OpenMode::ReadOnly, f, doc.dir) : e;
}

constexpr int kCtrlC = 3, kEsc = 27, kBottomRow = 25;
// OpenLateVolume's answer when the reader gave up waiting for the lock.
constexpr int kWaitAbandoned = -2;

std::int64_t SinceMs(Viewer& v, std::int64_t startMs) {
    constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;
    return ((v.host->TimeOfDayMs() - startMs) % kDayMs + kDayMs) % kDayMs;
}

// Takes the directory's lock, trying again while the keys are watched: a build
// holds it for as long as it writes (or forever, stopped). Once the wait is long
// enough to notice, row 25 says so until it ends. False when the reader gives up
// with Esc; Ctrl+C ends the viewer (BreakKey). Without the lock (a directory this
// reader cannot open) the files open by name alone.
bool WaitForDirectory(Viewer& v, DirectoryLock& lock, DirectoryLock::Mode mode) {
    bool busy = false;
    if (lock.TryTake(v.doc.dir, mode, busy) != 0 || !busy) return true;
    const std::int64_t start = v.host->TimeOfDayMs();
    const int width = v.host->screen.cols;
    std::vector<platform::Cell> row;
    const int cursorRow = v.host->screen.cursorRow, cursorCol = v.host->screen.cursorCol;
    auto untell = [&] {
        for (int c = 1; c <= int(row.size()); ++c)
            PutCell(v, kBottomRow, c, row[std::size_t(c - 1)].ch, row[std::size_t(c - 1)].attr);
        v.host->screen.cursorRow = cursorRow;
        v.host->screen.cursorCol = cursorCol;
    };
    for (;;) {
        const platform::KeyText key = v.host->WaitOutside(platform::kLockRetryMs);
        if (key.size() == 1 && (platform::KeyCode(key) == kEsc || platform::KeyCode(key) == kCtrlC)) {
            untell();
            if (platform::KeyCode(key) == kCtrlC) throw BreakKey{};
            return false;
        }
        if (lock.TryTake(v.doc.dir, mode, busy) != 0 || !busy) break;
        if (row.empty() && SinceMs(v, start) >= platform::kLockQuietMs) {
            for (int c = 1; c <= width; ++c) row.push_back(GetCell(v, kBottomRow, c));
            WriteMessage(v, kBottomRow, 1, kBuildWait);
        }
    }
    untell();
    return true;
}

// Opens the contents, the lookup table and every volume there is, all of one build:
// under the directory's shared lock, after a committed build was carried out. Returns
// the extension of the first file that must be there and is not, or "", or nothing
// when the reader gave up waiting for the lock.
std::optional<std::string> OpenGeneration(Viewer& v, OpenedFiles& out) {
    const Document& doc = v.doc;
    DirectoryLock lock;
    if (!WaitForDirectory(v, lock, DirectoryLock::Mode::Shared)) return std::nullopt;
    Journal journal;
    JournalState state = FindJournal(doc.dir, doc.name, journal);
    if (state == JournalState::Found) {
        // Its build is gone, since builds hold the lock till done: finish it where this
        // reader may write, and read through it where not.
        if (!WaitForDirectory(v, lock, DirectoryLock::Mode::Exclusive)) return std::nullopt;
        state = FindJournal(doc.dir, doc.name, journal);
        if (state == JournalState::Found && RollForward(doc.dir, journal) == 0) state = JournalState::None;
    }
    const Journal* pending = state == JournalState::Found ? &journal : nullptr;
    if (OpenPart(doc, pending, kContentsExt, out.contents) != platform::kDosOk) return std::string(kContentsExt);
    if (OpenPart(doc, pending, VolumeExt(0), out.volumes[0]) != platform::kDosOk) return VolumeExt(0);
    if (OpenPart(doc, pending, kLookupExt, out.lookup) != platform::kDosOk) return std::string(kLookupExt);
    const std::size_t last = pending ? pending->volumes : kMaxVolumes;
    for (std::size_t i = 1; i < last; ++i)
        if (OpenPart(doc, pending, VolumeExt(i), out.volumes[i]) != platform::kDosOk) break;
    return "";
}

// A volume that was not there at the start opens only while the document on disk is
// still the one loaded: no build has committed since. kWaitAbandoned when Esc gave up
// the wait for a build.
int OpenLateVolume(Viewer& v, std::size_t index, platform::DosFile& f) {
    DirectoryLock lock;
    if (!WaitForDirectory(v, lock, DirectoryLock::Mode::Shared)) return kWaitAbandoned;
    Journal journal;
    if (FindJournal(v.doc.dir, v.doc.name, journal) == JournalState::Found ||
        !platform::DosStillNamed(v.volume.contents))
        return platform::kDosFileNotFound;
    return OpenDocumentFile(v.doc, VolumeExt(index), f);
}

const platform::DosFile* OpenVolume(const Viewer& v) {
    const std::size_t index = VolumeIndex(v.volume.openLetter);
    return index < kMaxVolumes ? &v.volume.files[index] : nullptr;
}

// Every so many windows of a scan that looks at the keys: Esc stops it.
void LookAtKeys(Viewer& v, ScanKeys keys, std::int64_t loads) {
    if (keys == ScanKeys::EscStops && loads % kBlocksPerKeyLook == 0 && EscPressed(v, BreakCheck::On))
        throw ScanStopped{};
}

std::vector<std::uint8_t> ReadUpTo(const platform::DosFile& f, std::size_t max) {
    std::vector<std::uint8_t> bytes(max);
    std::size_t got = 0;
    // Read errors count as the end of the data: the viewer reports nothing but prompts.
    platform::DosReadSome(f, 0, bytes, got);
    bytes.resize(got);
    return bytes;
}

}  // namespace

DocumentName ParseDocumentName(std::string_view typed) {
    DocumentName result;
    auto slash = typed.rfind('/');
    if (slash != std::string_view::npos) {
        result.dir = std::string(typed.substr(0, slash == 0 ? 1 : slash));
        typed.remove_prefix(slash + 1);
    } else {
        result.dir = ".";
    }
    auto stop = typed.find_first_of(".\r");
    typed = typed.substr(0, std::min(stop, kNameMax));
    result.name = std::string(typed);
    return result;
}

DocumentName FindDocument(std::string_view typed) {
    DocumentName result = ParseDocumentName(typed);
    if (result.name.empty() || typed.find('/') != std::string_view::npos) return result;
    std::string dir = platform::FindDataDirectory(result.name + "." + std::string(kContentsExt));
    if (!dir.empty()) result.dir = dir;
    return result;
}

std::string NameField(const Document& doc, std::string_view ext) {
    std::string field = doc.name.substr(0, kNameMax);
    field.resize(kNameMax, ' ');
    return field + std::string(ext);
}

std::vector<LookupEntry> ParseLookupTable(std::span<const std::uint8_t> bytes) {
    std::vector<LookupEntry> entries;
    for (std::size_t i = 0; i + kLookupEntryBytes <= bytes.size(); i += kLookupEntryBytes)
        entries.push_back(ReadLookupEntry(bytes.subspan(i, kLookupEntryBytes)));
    return entries;
}

LoadResult LoadDocument(Viewer& v, const DocumentName& name) {
    v.doc.dir = name.dir;
    v.doc.name = name.name;
    if (name.name.empty()) return LoadResult::NoContents;
    OpenedFiles files;
    for (bool first = true;; first = false) {
        const std::optional<std::string> missing = OpenGeneration(v, files);
        if (!missing) {
            CloseAll(files);
            return LoadResult::Abandoned;
        }
        if (missing->empty()) break;
        CloseAll(files);
        if (*missing == kContentsExt && first) return LoadResult::NoContents;
        // Asked for with no file held: the reader may put any of them right meanwhile.
        Teletype(v, "\r\n" + NameField(v.doc, *missing) + std::string(kNotFound) + "\r\n");
        ReadKey(v, BreakCheck::On);
    }

    v.doc.contents = ReadUpTo(files.contents, kContentsMax);
    // A short contents file ends with its end-of-file mark.
    if (v.doc.contents.size() < kContentsMax && !v.doc.contents.empty()) v.doc.contents.pop_back();
    v.doc.lookup = ParseLookupTable(ReadUpTo(files.lookup, kLookupMax));
    // Both are read once, so that only the volumes need their diskette afterwards.
    platform::DosClose(files.lookup);
    v.volume.contents = files.contents;
    v.volume.files = files.volumes;
    v.volume.openLetter = kFirstVolume;
    v.window.start = 0;
    v.window.length = 0;
    v.window.holdsEnd = false;
    return LoadResult::Loaded;
}

void CloseDocument(Viewer& v) {
    platform::DosClose(v.volume.contents);
    for (auto& f : v.volume.files) platform::DosClose(f);
}

VolumeResult EnsureVolume(Viewer& v, std::uint8_t letter) {
    if (letter == v.volume.openLetter) return VolumeResult::Done;
    DrawDiskPrompt(v, letter);
    for (;;) {
        platform::KeyText key = ReadKey(v, BreakCheck::Off);
        if (key == kNewLayout) {
            DrawDiskPrompt(v, letter);
            continue;
        }
        if (key != platform::KeyText(1, '\r')) return VolumeResult::Abandoned;
        // Letters outside A-Z name no volume: refused like a missing diskette.
        if (!IsVolumeLetter(letter)) continue;
        // A failed swap leaves the open volume open and named.
        const std::size_t index = VolumeIndex(letter);
        platform::DosFile& next = v.volume.files[index];
        if (next.fd < 0) {
            const int e = OpenLateVolume(v, index, next);
            if (e == kWaitAbandoned) return VolumeResult::Abandoned;
            if (e != platform::kDosOk) continue;
        }
        v.volume.openLetter = letter;
        return VolumeResult::Done;
    }
}

std::size_t ReadBlock(Viewer& v, std::int64_t offset, std::span<std::uint8_t> out) {
    std::size_t got = 0;
    const platform::DosFile* file = OpenVolume(v);
    if (!file || file->fd < 0 || offset < 0) return 0;
    platform::DosReadSome(*file, offset, out, got);
    return got;
}

void LoadWindow(Viewer& v, std::int64_t offset) {
    TextWindow& w = v.window;
    std::size_t got = ReadBlock(v, offset, w.bytes);
    w.start = offset;
    w.holdsEnd = got < kWindowSize;
    // The last byte of a short read is the volume's end-of-file mark; a read past
    // the end gives an empty window.
    w.length = w.holdsEnd ? std::max<std::int64_t>(0, std::int64_t(got) - 1) : std::int64_t(kWindowSize);
    ColourPage(v, ScreenKind::Text);
}

std::int64_t ScanForward(Viewer& v, std::int64_t pos, std::uint8_t ch, ScanKeys keys) {
    TextWindow& w = v.window;
    pos = std::max<std::int64_t>(pos, 0);
    for (std::int64_t loads = 1;; ++loads) {
        for (; pos < w.length; ++pos)
            if (w.bytes[std::size_t(pos)] == ch) return pos;
        if (w.holdsEnd) return w.length;
        LookAtKeys(v, keys, loads);
        std::int64_t beyond = pos - w.length;
        LoadWindow(v, w.start + w.length);
        pos = beyond;
    }
}

BackwardHit ScanBackward(Viewer& v, std::int64_t pos, std::uint8_t ch, ScanKeys keys) {
    TextWindow& w = v.window;
    for (std::int64_t loads = 1;; ++loads) {
        // Nothing lies beyond the window's text (a window loaded past the volume end is empty).
        pos = std::min(pos, w.length - 1);
        for (; pos >= 0; --pos)
            if (w.bytes[std::size_t(pos)] == ch) return {pos, true};
        if (w.start == 0) return {0, false};
        LookAtKeys(v, keys, loads);
        std::int64_t newStart = std::max<std::int64_t>(0, w.start - kBackStep);
        std::int64_t next = w.start - newStart + pos;
        LoadWindow(v, newStart);
        pos = next;
    }
}

std::int64_t LineStart(Viewer& v, std::int64_t pos, ScanKeys keys) {
    BackwardHit hit = ScanBackward(v, pos - 1, kLf, keys);
    return hit.found ? hit.pos + 1 : 0;
}

}  // namespace viewer
