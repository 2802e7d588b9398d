/*
 * Turns typed file ids into paths and carries out opening, positioned I/O, locking and deleting on
 * the descriptors behind them. DosOpen resolves the id, opens or makes the file, checks the open
 * descriptor and only then fills the DosFile that the other calls work on until DosClose resets
 * it. Failed system calls go through DosErrorFromErrno, and callers test a result for nonzero.
 * Reads and writes carry their own offset, so no file position is shared between calls. In the web
 * build a sync or a deletion also calls WebPersistFiles.
 */
#include "platform/dos_file.h"
#ifdef __EMSCRIPTEN__
#include "platform/web_host.h"
#endif

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

namespace platform {
namespace {

constexpr std::array<std::pair<int, int>, 19> kErrnoToDos = {{
    {ENOENT, kDosFileNotFound},   {ENOSPC, kDosDiskFull},        {EDQUOT, kDosDiskFull},
    {EFBIG, kDosDiskFull},        {EROFS, kDosWriteProtected},   {EACCES, kDosWriteProtected},
    {EPERM, kDosWriteProtected},  {EIO, kDosDeviceIo},           {EMFILE, kDosTooManyFiles},
    {ENFILE, kDosTooManyFiles},   {ENAMETOOLONG, kDosBadFileName}, {EINVAL, kDosBadFileName},
    {EISDIR, kDosPathAccess},     {ENOTDIR, kDosPathNotFound},   {EBADF, kDosBadFileNumber},
    {ENXIO, kDosDeviceUnavailable}, {ENODEV, kDosDeviceUnavailable}, {ENOMEDIUM, kDosDiskNotReady},
    {ELOOP, kDosPathAccess},  // a link where a new file was to be made
}};

// Folds only A to Z, so the result does not depend on the locale. Bytes above 127, such as UTF-8
// letters, must match exactly.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; };
               return lower(x) == lower(y);
           });
}

std::string Join(std::string_view dir, std::string_view name) {
    if (dir.empty() || dir == ".") return std::string(name);
    std::string p(dir);
    if (p.back() != '/') p += '/';
    return p + std::string(name);
}

}  // namespace

int DosErrorFromErrno(int err) {
    for (auto [e, dos] : kErrnoToDos)
        if (e == err) return dos;
    // An errno missing from the table still has to come out as a failure, so it is reported as a
    // device error.
    return kDosDeviceIo;
}

// Example: "b:Game.dat  " with dir "data" gives "data/Game.dat", or "data/GAME.DAT" when only that
// spelling exists. A bare "A:" is empty once the prefix is gone and is refused.
int ResolveDosName(std::string_view typed, std::string& path, std::string_view dir) {
    if (typed.size() >= 2 && typed[1] == ':' &&
        ((typed[0] >= 'A' && typed[0] <= 'Z') || (typed[0] >= 'a' && typed[0] <= 'z')))
        typed.remove_prefix(2);
    while (!typed.empty() && typed.back() == ' ') typed.remove_suffix(1);
    if (typed.empty() || typed.find('/') != std::string_view::npos ||
        typed.find('\0') != std::string_view::npos || typed == "." || typed == "..")
        return kDosBadFileName;
    path = Join(dir, typed);
    struct stat st {};
    // lstat, not stat, so that a dangling link of exactly this name counts as present and no other
    // spelling is taken instead. The exact name wins over the directory scan below.
    if (::lstat(path.c_str(), &st) == 0) return kDosOk;
    if (DIR* d = ::opendir(dir.empty() ? "." : std::string(dir).c_str())) {
        while (dirent* e = ::readdir(d)) {
            // Where several names differ only in case, the first one readdir delivers is used, and
            // that order is up to the file system.
            if (SameIgnoringCase(e->d_name, typed)) {
                path = Join(dir, e->d_name);
                break;
            }
        }
        ::closedir(d);
    }
    // Finding nothing is no error here: path keeps the name as typed, so that DosOpen can create
    // it, or the later open or unlink reports it missing.
    return kDosOk;
}

namespace {

// What an open file is: only a regular file is a record file or a document file.
int RegularFileCheck(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return DosErrorFromErrno(errno);
    if (S_ISREG(st.st_mode)) return kDosOk;
    return S_ISDIR(st.st_mode) ? int(kDosPathAccess) : int(kDosDeviceUnavailable);
}

// Opens without blocking (a FIFO would wait for a writer, signals or not); the
// file is checked to be regular before anything reads it.
int OpenExisting(const std::string& path, int access) {
    return ::open(path.c_str(), access | O_NONBLOCK | O_CLOEXEC);
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

// A missing file is made as a new regular file, never through a link: a dangling
// link would make its target wherever it points. EEXIST: another program made the
// name meanwhile, so it is opened as it is; a name that is neither (a dangling
// link) is no file to use.
int OpenOrCreatePath(const std::string& path, bool& created) {
    // A file made by another program between the two opens is picked up on the next round. A
    // dangling link fails the first open with ENOENT and the second with EEXIST each time, so the
    // rounds are limited and end in ELOOP, which the table maps to kDosPathAccess.
    for (int attempt = 0; attempt < 3; ++attempt) {
        int fd = OpenExisting(path, O_RDWR);
        if (fd >= 0 || errno != ENOENT) return fd;
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
        if (fd >= 0) {
            // Set only after O_EXCL has proved that this call made the file. It is never cleared
            // here, so the caller passes it in as false.
            created = true;
            return fd;
        }
        if (errno != EEXIST) return fd;
    }
    errno = ELOOP;
    return -1;
}

int DosOpen(std::string_view typed, OpenMode mode, DosFile& f, std::string_view dir) {
    std::string path;
    if (int e = ResolveDosName(typed, path, dir)) return e;
    bool created = false;
    const int fd = mode == OpenMode::ReadOnly ? OpenExisting(path, O_RDONLY) : OpenOrCreatePath(path, created);
    if (fd < 0) return DosErrorFromErrno(errno);
    // The check is made on the descriptor, not the path, so it judges the very file that will be
    // used even if the name changes meanwhile.
    int e = RegularFileCheck(fd);
    // Reads and writes of a regular file never wait anyway; the flag goes for clarity.
    if (e == kDosOk && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) e = DosErrorFromErrno(errno);
    if (e) {
        ::close(fd);
        return e;
    }
    // f is filled in only on success and keeps its old contents on failure. It should not hold an
    // open descriptor on entry, since that number would be overwritten without a close.
    f.fd = fd;
    f.path = path;
    f.created = created;
    return kDosOk;
}

void DosClose(DosFile& f) {
    if (f.fd >= 0) ::close(f.fd);
    f = DosFile{};
}

int DosLength(const DosFile& f, std::int64_t& length) {
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) return DosErrorFromErrno(errno);
    length = st.st_size;
    return kDosOk;
}

int DosReadSome(const DosFile& f, std::int64_t offset, std::span<std::uint8_t> out, std::size_t& got) {
    got = 0;
    // One pread may deliver less than asked, so the loop goes on until the buffer is full or a
    // read returns 0 at the end of the file. After an error, got still counts the bytes that came
    // before it.
    while (got < out.size()) {
        ssize_t n = ::pread(f.fd, out.data() + got, out.size() - got, offset + static_cast<std::int64_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return DosErrorFromErrno(errno);
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return kDosOk;
}

int DosReadAt(const DosFile& f, std::int64_t offset, std::span<std::uint8_t> out) {
    std::size_t got = 0;
    if (int e = DosReadSome(f, offset, out, got)) return e;
    // With 128 bytes asked for and 100 left in the file, got is 100 and the last 28 bytes are
    // zeroed, so nothing old stays in the buffer.
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(got), out.end(), 0);
    return kDosOk;
}

int DosWriteAt(const DosFile& f, std::int64_t offset, std::span<const std::uint8_t> in) {
    std::size_t put = 0;
    while (put < in.size()) {
        ssize_t n = ::pwrite(f.fd, in.data() + put, in.size() - put, offset + static_cast<std::int64_t>(put));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return DosErrorFromErrno(errno);
        // Writing nothing without an error would repeat forever, so it ends the loop as a full
        // disk. Bytes written by earlier rounds stay in the file.
        if (n == 0) return kDosDiskFull;
        put += static_cast<std::size_t>(n);
    }
    return kDosOk;
}

int DosSync(const DosFile& f) {
    // EINVAL and EROFS mean that the descriptor cannot be synced, not that data was lost, so they
    // pass as success.
    if (::fsync(f.fd) != 0 && errno != EINVAL && errno != EROFS) return DosErrorFromErrno(errno);
#ifdef __EMSCRIPTEN__
    WebPersistFiles();  // the browser's storage is the disk
#endif
    return kDosOk;
}

namespace {
int SetLock(const DosFile& f, short type) {
    // The zeroed start and length cover the whole file, including whatever is appended later.
    // These locks belong to the process: closing any descriptor it has on the same file drops
    // them.
    struct flock l {};
    l.l_type = type;
    l.l_whence = SEEK_SET;
    while (::fcntl(f.fd, F_SETLKW, &l) != 0) {
        if (errno == EINTR) continue;
        // Files on devices or filesystems without locks are used unlocked.
        if (errno == EINVAL || errno == ENOLCK) return kDosOk;
        return DosErrorFromErrno(errno);
    }
    return kDosOk;
}
}  // namespace

int DosLock(const DosFile& f) { return SetLock(f, F_WRLCK); }

int DosTryLock(const DosFile& f, bool& busy) {
    busy = false;
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    while (::fcntl(f.fd, F_SETLK, &l) != 0) {
        if (errno == EINTR) continue;
        // POSIX allows either errno for a lock held elsewhere. The result is then kDosOk with busy
        // set, so a caller has to look at both.
        if (errno == EAGAIN || errno == EACCES) {
            busy = true;
            return kDosOk;
        }
        if (errno == EINVAL || errno == ENOLCK) return kDosOk;
        return DosErrorFromErrno(errno);
    }
    return kDosOk;
}
int DosLockShared(const DosFile& f) { return SetLock(f, F_RDLCK); }
int DosUnlock(const DosFile& f) { return SetLock(f, F_UNLCK); }

int DosDelete(std::string_view typed) {
    std::string path;
    if (int e = ResolveDosName(typed, path)) return e;
    if (::unlink(path.c_str()) != 0) return DosErrorFromErrno(errno);
#ifdef __EMSCRIPTEN__
    WebPersistFiles();
#endif
    return kDosOk;
}

// A link count of 0 means the held file has been deleted. stat follows links, so a file opened
// through a link still matches its name.
bool DosStillNamed(const DosFile& f) {
    struct stat held {}, named {};
    if (::fstat(f.fd, &held) != 0 || held.st_nlink == 0) return false;
    return ::stat(f.path.c_str(), &named) == 0 && SameFile(held, named);
}

// A file that fails one of the conditions is left alone with kDosOk and deleted false; only a
// failing fstat or unlink is reported as an error.
int DosDeleteIfUnused(const DosFile& f, bool& deleted) {
    deleted = false;
    if (!f.created) return kDosOk;
    struct stat held {}, named {};
    if (::fstat(f.fd, &held) != 0) return DosErrorFromErrno(errno);
    // The name itself, not a link that may have been put in its place.
    if (::lstat(f.path.c_str(), &named) != 0 || !S_ISREG(named.st_mode) || !SameFile(held, named) ||
        held.st_size != 0)
        return kDosOk;
    if (::unlink(f.path.c_str()) != 0) return DosErrorFromErrno(errno);
    deleted = true;
#ifdef __EMSCRIPTEN__
    WebPersistFiles();
#endif
    return kDosOk;
}

}  // namespace platform
