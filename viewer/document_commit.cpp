/*
 * Puts the files of a finished build in place so that a run cut short can be repeated from the
 * start. FindJournal looks up the journal by name and has ParseJournal check it; the Journal it
 * fills tells RollForward which temporary files to rename and which old volumes to remove. The
 * state lives in the directory itself, and the only thing kept in memory between calls is the
 * descriptor of a DirectoryLock. RollForward and RemoveTemps do not check for that lock: the
 * caller must hold it.
 */
#include "viewer/document_commit.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

#include "platform/dos_file.h"

namespace viewer {
namespace {

// The longest text is 5 + 8 + 9 + 2 + 1 = 25 bytes, for a name of eight letters and a count of two
// digits.
constexpr std::size_t kJournalMax = 64;  // "name NAME\nvolumes NN\n" with room to spare

std::string DocumentName(std::string_view name, std::string_view ext) {
    return std::string(name) + "." + std::string(ext);
}

std::string JoinPath(std::string_view dir, const std::string& file) {
    if (dir.empty() || dir == ".") return file;
    std::string p(dir);
    if (p.back() != '/') p += '/';
    return p + file;
}

// Renames `from` over `to`; a `from` already gone was renamed by an earlier run.
int RenameDone(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) == 0 || errno == ENOENT) return 0;
    return errno;
}

int RemoveDone(const std::string& path) {
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return 0;
    return errno;
}

bool ReadSmallFile(const std::string& path, std::string& text) {
    // O_NONBLOCK keeps the open from waiting for a writer when the name turns out to be a FIFO.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    // The spare byte shows up a file that is too long: 65 bytes read means refused, where a buffer
    // of 64 would cut it unnoticed.
    char buf[kJournalMax + 1];
    ssize_t n;
    do n = ::read(fd, buf, sizeof buf);
    while (n < 0 && errno == EINTR);
    ::close(fd);
    if (n < 0 || std::size_t(n) > kJournalMax) return false;
    text.assign(buf, std::size_t(n));
    return true;
}

}  // namespace

// Neither "." nor "/" passes, so a name taken from a journal cannot lead RollForward into another
// directory or change an extension.
bool IsDocumentName(std::string_view name) {
    if (name.empty() || name.size() > kNameMax) return false;
    for (char c : name) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

std::string DocumentPath(std::string_view dir, std::string_view name, std::string_view ext) {
    return JoinPath(dir, DocumentName(name, ext));
}

std::string TempPath(std::string_view dir, std::string_view name, std::string_view ext) {
    return DocumentPath(dir, name, ext) + std::string(kTempSuffix);
}

int DirectoryLock::Take(std::string_view dir, Mode mode) {
    return TakeAs(dir, mode == Mode::Exclusive ? LOCK_EX : LOCK_SH);
}

// A lock held by someone else is no error: the result is 0 with `busy` set. A caller must look at
// both, since 0 alone does not mean the lock was taken.
int DirectoryLock::TryTake(std::string_view dir, Mode mode, bool& busy) {
    const int e = TakeAs(dir, (mode == Mode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB);
    busy = e == EWOULDBLOCK;
    return busy ? 0 : e;
}

int DirectoryLock::TakeAs(std::string_view dir, int operation) {
    // The old lock goes first, because flock treats a second open of the directory as another
    // holder, and a shared lock kept here would block the exclusive one. Going from shared to
    // exclusive thus leaves a moment with no lock, so whatever was read before must be read again.
    Release();
    const std::string path = dir.empty() ? "." : std::string(dir);
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    int r;
    do r = ::flock(fd, operation);
    while (r != 0 && errno == EINTR);
    if (r != 0) {
        // close may change errno, so it is saved first.
        int err = errno;
        ::close(fd);
        return err;
    }
    fd_ = fd;
    return 0;
}

void DirectoryLock::Release() {
    // Closing the only descriptor of the open directory releases its lock.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

std::string JournalText(const Journal& j) {
    return "name " + j.name + "\nvolumes " + std::to_string(j.volumes) + "\n";
}

// For "name DOC\nvolumes 2\n" the split is at 8, the name is the 3 bytes from 5 and the count the
// 1 byte from 17. `out` is written only when everything fits.
bool ParseJournal(std::string_view text, Journal& out) {
    constexpr std::string_view kName = "name ", kVolumes = "\nvolumes ";
    if (text.substr(0, kName.size()) != kName || text.empty() || text.back() != '\n') return false;
    const std::size_t split = text.find(kVolumes);
    if (split == std::string_view::npos) return false;
    const std::string_view name = text.substr(kName.size(), split - kName.size());
    // The text ends with "\n" and kVolumes with a blank, so at least one byte follows the match
    // and the length cannot wrap below zero.
    const std::string_view count = text.substr(split + kVolumes.size(), text.size() - split - kVolumes.size() - 1);
    std::size_t volumes = 0;
    auto [end, ec] = std::from_chars(count.data(), count.data() + count.size(), volumes);
    // from_chars stops at the first byte that is no digit, so `end` must be the end of the count:
    // "2x" is refused, as is a further line.
    if (ec != std::errc{} || end != count.data() + count.size() || count.empty()) return false;
    if (!IsDocumentName(name) || volumes < 1 || volumes > kMaxVolumes) return false;
    out = Journal{std::string(name), volumes};
    return true;
}

JournalState FindJournal(std::string_view dir, std::string_view name, Journal& out) {
    std::string path;
    if (platform::ResolveDosName(DocumentName(name, kJournalExt), path, dir) != platform::kDosOk)
        return JournalState::None;
    std::string text;
    if (!ReadSmallFile(path, text)) return errno == ENOENT ? JournalState::None : JournalState::Unreadable;
    // A journal is named after the document it commits: the file found must be that name.
    const std::string file = path.substr(path.rfind('/') + 1);
    // Asked for "doc", the lookup may find DOC.JNL, whose text must then say DOC. A journal naming
    // another document would have RollForward rename that one's files.
    if (!ParseJournal(text, out) || file != DocumentName(out.name, kJournalExt)) return JournalState::Unreadable;
    return JournalState::Found;
}

// With two volumes this renames DCA, DCB, LUT and CON, then removes DCC and those after it. A
// failure returns with the journal still there, so the next run starts over and passes what is
// done.
int RollForward(std::string_view dir, const Journal& j) {
    auto move = [&](std::string_view ext) {
        return RenameDone(TempPath(dir, j.name, ext), DocumentPath(dir, j.name, ext));
    };
    for (std::size_t i = 0; i < j.volumes; ++i)
        if (int e = move(VolumeExt(i))) return e;
    if (int e = move(kLookupExt)) return e;
    if (int e = move(kContentsExt)) return e;
    // Volumes of an earlier, longer document belong to none now.
    for (std::size_t i = j.volumes; i < kMaxVolumes; ++i)
        if (int e = RemoveDone(DocumentPath(dir, j.name, VolumeExt(i)))) return e;
    // The renames must be on disk before the journal goes. Otherwise a crash could keep the
    // removal and lose a rename, leaving files of two builds and nothing to say so.
    if (int e = SyncDirectory(dir)) return e;
    if (int e = RemoveDone(DocumentPath(dir, j.name, kJournalExt))) return e;
    return SyncDirectory(dir);
}

void RemoveTemps(std::string_view dir, std::string_view name) {
    // No journal gives a count here, so every possible volume is tried; most names will not exist,
    // and the results are ignored.
    for (std::size_t i = 0; i < kMaxVolumes; ++i) ::unlink(TempPath(dir, name, VolumeExt(i)).c_str());
    for (std::string_view ext : {kContentsExt, kLookupExt, kJournalExt}) ::unlink(TempPath(dir, name, ext).c_str());
}

int SyncDirectory(std::string_view dir) {
    const std::string path = dir.empty() ? "." : std::string(dir);
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    int err = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    // Some file systems cannot sync a directory at all; their renames are as safe as they get.
    return err == EINVAL ? 0 : err;
}

}  // namespace viewer
