/*
 * Stores small files by name in one directory, reads them back after an ownership check, and turns
 * a path into an absolute one. A store writes a temporary file beside the target and renames it
 * last, so a failure before the rename leaves the old file as it was. No state is held between
 * calls: storing reports errors as text in `why`, reading as a KeptLoad.
 */
#include "platform/kept_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/data_dir.h"
#include "platform/play_dir.h"

namespace platform {
namespace {

// Names come from the game; one that could leave the directory is refused.
bool PlainName(std::string_view name) {
    // Refusing a leading dot rules out "." and "..", and also the temporary names that
    // StoreKeptFile makes. A NUL would cut the name short in the system calls.
    return !name.empty() && name.front() != '.' && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // write may take only part of the bytes; the loop then goes on with the rest.
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool SyncDirectory(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // EINVAL means that this descriptor cannot be synced at all, which does not count as a
    // failure.
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return synced;
}

// Reads errno, so call it before any close or unlink that could change it.
std::string Failure(const char* what, const std::string& path) {
    return std::string("cannot ") + what + " " + path + ": " + std::strerror(errno);
}

}  // namespace

std::string KeptFileIdentity(const std::string& path) {
    std::string full = path;
    if (full.empty() || full[0] != '/') {
        char here[4096];
        if (!::getcwd(here, sizeof here)) return path;
        full = std::string(here) + "/" + path;
    }
    // "." and ".." and doubled slashes taken out by the letters alone, as the
    // path was given (a small hand loop: the page's programs carry no path library).
    std::vector<std::string_view> parts;
    // From /home/a, "../b//c" becomes /home/b/c: ".." takes "a" away and the empty part is
    // skipped. Links are not resolved, and ".." at the root is dropped. The parts are views into
    // `full`, which must not change until they are joined.
    const std::string_view text = full;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('/', at), text.size());
        const std::string_view part = text.substr(at, end - at);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = end + 1;
    }
    std::string out;
    for (std::string_view part : parts) (out += '/') += part;
    return out.empty() ? "/" : out;
}

std::string KeptDirectory() { return XdgDirectory("XDG_STATE_HOME", ".local/state"); }

bool StoreKeptFile(const std::string& dir, std::string_view name, std::string_view bytes, bool durable,
                   std::string& why) {
    if (dir.empty() || !PlainName(name)) {
        why = "no place to keep the puzzle";
        return false;
    }
    const std::string target = dir + "/" + std::string(name);
    if (bytes.empty()) {
        if (::unlink(target.c_str()) != 0 && errno != ENOENT) {
            why = Failure("remove", target);
            return false;
        }
        return true;
    }
    if (why = MakeDirectories(dir); !why.empty()) return false;
    // A name of its own per write: two games of the player may write at once.
    std::string temp = dir + "/." + std::string(name) + ".XXXXXX";
    // mkostemp fills in the X's in `temp` itself, so the rename and unlink below use the real
    // name.
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        why = Failure("create a file in", dir);
        return false;
    }
    bool done = WriteAll(fd, bytes) && (!durable || ::fsync(fd) == 0 || errno == EINVAL);
    if (!done) why = Failure("write", temp);
    // close can report a write error too; an earlier reason in `why` is left standing.
    if (::close(fd) != 0 && done) {
        why = Failure("write", temp);
        done = false;
    }
    if (done && ::rename(temp.c_str(), target.c_str()) != 0) {
        why = Failure("rename into", target);
        done = false;
    }
    if (!done) {
        ::unlink(temp.c_str());
        return false;
    }
    // The new file is already in place here, so false does not mean that the old bytes are still
    // there.
    if (durable && !SyncDirectory(dir)) {
        why = Failure("sync", dir);
        return false;
    }
    return true;
}

KeptLoad ReadKeptFile(const std::string& dir, std::string_view name, std::string& bytes) {
    bytes.clear();
    if (dir.empty() || !PlainName(name)) return KeptLoad::Missing;
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return errno == ENOENT ? KeptLoad::Missing : KeptLoad::Unreadable;
    // O_NOFOLLOW: a link is never the player's own file, whatever it points at.
    const std::string file(name);
    // O_NONBLOCK keeps the open from hanging on a FIFO of that name.
    const int fd = ::openat(dirFd, file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        ::close(dirFd);
        if (err == ENOENT) return KeptLoad::Missing;
        return err == ELOOP ? KeptLoad::NotOwn : KeptLoad::Unreadable;
    }
    KeptLoad result = UserAloneWrites(fd, dirFd) ? KeptLoad::Read : KeptLoad::NotOwn;
    ::close(dirFd);
    char buf[4096];
    while (result == KeptLoad::Read) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        // Exactly 65536 bytes still pass; one more gives Unreadable.
        if (n < 0 || bytes.size() + static_cast<std::size_t>(std::max<ssize_t>(n, 0)) > kKeptFileLimit)
            result = KeptLoad::Unreadable;
        else if (n == 0)
            break;
        else
            bytes.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (result != KeptLoad::Read) bytes.clear();
    return result;
}

}  // namespace platform
