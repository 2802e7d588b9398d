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

constexpr std::array<std::pair<int, int>, 18> kErrnoToDos = {{
    {ENOENT, kDosFileNotFound},   {ENOSPC, kDosDiskFull},        {EDQUOT, kDosDiskFull},
    {EFBIG, kDosDiskFull},        {EROFS, kDosWriteProtected},   {EACCES, kDosWriteProtected},
    {EPERM, kDosWriteProtected},  {EIO, kDosDeviceIo},           {EMFILE, kDosTooManyFiles},
    {ENFILE, kDosTooManyFiles},   {ENAMETOOLONG, kDosBadFileName}, {EINVAL, kDosBadFileName},
    {EISDIR, kDosPathAccess},     {ENOTDIR, kDosPathNotFound},   {EBADF, kDosBadFileNumber},
    {ENXIO, kDosDeviceUnavailable}, {ENODEV, kDosDeviceUnavailable}, {ENOMEDIUM, kDosDiskNotReady},
}};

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
    return kDosDeviceIo;
}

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
    if (::lstat(path.c_str(), &st) == 0) return kDosOk;
    if (DIR* d = ::opendir(dir.empty() ? "." : std::string(dir).c_str())) {
        while (dirent* e = ::readdir(d)) {
            if (SameIgnoringCase(e->d_name, typed)) {
                path = Join(dir, e->d_name);
                break;
            }
        }
        ::closedir(d);
    }
    return kDosOk;
}

int DosOpen(std::string_view typed, OpenMode mode, DosFile& f, std::string_view dir) {
    std::string path;
    if (int e = ResolveDosName(typed, path, dir)) return e;
    int flags = mode == OpenMode::ReadOnly ? O_RDONLY : (O_RDWR | O_CREAT);
    int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    if (fd < 0) return DosErrorFromErrno(errno);
    // Directories and pipes are no record files; character devices (/dev/full) pass.
    struct stat st {};
    int e = ::fstat(fd, &st) != 0                               ? DosErrorFromErrno(errno)
            : S_ISDIR(st.st_mode)                               ? int(kDosPathAccess)
            : (S_ISREG(st.st_mode) || S_ISCHR(st.st_mode))      ? int(kDosOk)
                                                                : int(kDosDeviceUnavailable);
    if (e) {
        ::close(fd);
        return e;
    }
    f.fd = fd;
    return kDosOk;
}

void DosClose(DosFile& f) {
    if (f.fd >= 0) ::close(f.fd);
    f.fd = -1;
}

int DosLength(const DosFile& f, std::int64_t& length) {
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) return DosErrorFromErrno(errno);
    length = st.st_size;
    return kDosOk;
}

int DosReadSome(const DosFile& f, std::int64_t offset, std::span<std::uint8_t> out, std::size_t& got) {
    got = 0;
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
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(got), out.end(), 0);
    return kDosOk;
}

int DosWriteAt(const DosFile& f, std::int64_t offset, std::span<const std::uint8_t> in) {
    std::size_t put = 0;
    while (put < in.size()) {
        ssize_t n = ::pwrite(f.fd, in.data() + put, in.size() - put, offset + static_cast<std::int64_t>(put));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return DosErrorFromErrno(errno);
        if (n == 0) return kDosDiskFull;
        put += static_cast<std::size_t>(n);
    }
    return kDosOk;
}

int DosSync(const DosFile& f) {
    if (::fsync(f.fd) != 0 && errno != EINVAL && errno != EROFS) return DosErrorFromErrno(errno);
#ifdef __EMSCRIPTEN__
    WebPersistFiles();  // the browser's storage is the disk
#endif
    return kDosOk;
}

namespace {
int SetLock(const DosFile& f, short type) {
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

}  // namespace platform
