#include "platform/data_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

#include "platform/dos_file.h"

namespace platform {
namespace {

// The running program's own directory, or empty when it cannot be told.
std::string ProgramDirectory() {
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    std::string exe(buf, static_cast<std::size_t>(n));
    return exe.substr(0, exe.find_last_of('/'));
}

#if defined(QR_BUILD_DIR) && defined(QR_SOURCE_DATA_DIR)
bool IsInside(std::string_view path, std::string_view dir) {
    return !dir.empty() && path.substr(0, dir.size()) == dir &&
           (path.size() == dir.size() || path[dir.size()] == '/');
}
#endif

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::vector<std::string> DataDirectories() {
    std::vector<std::string> dirs{"."};
#ifdef __EMSCRIPTEN__
    dirs.push_back(kWebDataDirectory);  // the page's packaged data
    return dirs;
#endif
    if (const std::string self = ProgramDirectory(); !self.empty()) {
        // bin/ and games/ both sit one level below the prefix.
        dirs.push_back(self.substr(0, self.find_last_of('/')) + "/" QR_DATA_DIR);
#if defined(QR_BUILD_DIR) && defined(QR_SOURCE_DATA_DIR)
        // Data made during the build (the puzzle collection, the manual) lands in the
        // build tree's data/; what is kept as it is stays in the source tree's.
        if (IsInside(self, QR_BUILD_DIR)) {
            dirs.push_back(QR_BUILD_DIR "/data");
            dirs.push_back(QR_SOURCE_DATA_DIR);
        }
#endif
    }
    // Last, so that a build's own data or a moved install's comes first.
    if (std::find(dirs.begin(), dirs.end(), InstalledDataDirectory()) == dirs.end())
        dirs.push_back(InstalledDataDirectory());
    return dirs;
}

std::string InstalledDataDirectory() { return QR_INSTALLED_DATA_DIR; }

namespace {

std::string FindIn(std::string_view name, std::size_t first) {
    const std::vector<std::string> dirs = DataDirectories();
    for (std::size_t i = first; i < dirs.size(); ++i) {
        std::string path;
        if (ResolveDosName(name, path, dirs[i]) == kDosOk && IsRegularFile(path)) return dirs[i];
    }
    return {};
}

}  // namespace

std::string FindDataDirectory(std::string_view name) { return FindIn(name, 0); }

std::string FindShippedDataDirectory(std::string_view name) { return FindIn(name, 1); }

bool UserAloneWrites(int fd, int dirFd) {
    struct stat file {};
    if (::fstat(fd, &file) != 0 || !S_ISREG(file.st_mode)) return false;
#ifdef __EMSCRIPTEN__
    (void)dirFd;
    return true;  // a page's file system holds only what its one user put there
#else
    struct stat dir {};
    if (::fstat(dirFd, &dir) != 0) return false;
    // Nobody but the user (or root, who can write anything anyway) can change it.
    auto userAloneWrites = [user = ::geteuid()](const struct stat& st) {
        return (st.st_uid == user || st.st_uid == 0) && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
    };
    return userAloneWrites(file) && userAloneWrites(dir);
#endif
}

namespace {

// A regular file that the user alone can write, in the current directory, which
// the user alone can write too: a file anyone could have put there, even one of
// the user's own linked in by someone else, is not the user's word.
bool UsersOwnHere(int fd) {
    const int dirFd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return false;
    const bool own = UserAloneWrites(fd, dirFd);
    ::close(dirFd);
    return own;
}

// The current directory's copy of `name`, opened once and judged by what was
// opened, so that nothing can be put in its place after the check. -1 when there
// is none the user's own.
int OpenUsersOwn(std::string_view name, std::string& path) {
    if (ResolveDosName(name, path, ".") != kDosOk) return -1;
    // O_NOFOLLOW: a link would send the check to a file in another directory.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    if (!UsersOwnHere(fd) || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

int OpenUsersOrShipped(std::string_view name, DosFile& f) {
    std::string path;
    if (const int fd = OpenUsersOwn(name, path); fd >= 0) {
        f.fd = fd;
        f.path = path;
        return kDosOk;
    }
    const std::string dir = FindShippedDataDirectory(name);
    if (dir.empty()) return kDosFileNotFound;
    return DosOpen(name, OpenMode::ReadOnly, f, dir);
}

}  // namespace platform
