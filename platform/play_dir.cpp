/*
 * Finds the player's puzzle directory from the environment, creates it, and copies in the starter
 * files it lacks. FillPlayDirectory does the making and copying; EnterPlayDirectory adds the
 * change of directory, while PuzzleFileDirectory only picks where a typed name should open and
 * fills the directory when a starter is asked for. Errors travel as texts, empty meaning success.
 * The process's current directory and umask are shared state that this code reads or changes.
 */
#include "platform/play_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/data_dir.h"
#include "platform/dos_file.h"

namespace platform {
namespace {

std::string Failure(const std::string& what, const std::string& path, int err) {
    return "cannot " + what + " " + path + ": " + std::strerror(err);
}

}  // namespace

// Creates each prefix that ends before a slash or at the end: "/a/b" gives "/a", then "/a/b".
// Starting at 1 keeps a leading slash from producing an empty part, and EEXIST passes over the
// parts already there.
std::string MakeDirectories(const std::string& dir) {
    for (std::size_t at = 1; at <= dir.size(); ++at) {
        if (at < dir.size() && dir[at] != '/') continue;
        const std::string part = dir.substr(0, at);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return Failure("create", part, errno);
    }
    return {};
}

namespace {

// A write may take only part of the buffer, so the loop goes on from where it stopped. On false,
// errno is left for the caller's message.
bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Copies `from` to a temporary file in `dir`, then links it in under `name`:
// the name appears only whole and on disk, and link() never replaces a file
// that appeared meanwhile (a second game starting at the same moment).
std::string CopyStarter(const std::string& from, const std::string& dir, std::string_view name) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return Failure("read", from, errno);
    // The temporary file sits in the target directory because link and rename work only within one
    // file system.
    std::string temp = dir + "/." + std::string(name) + ".XXXXXX";
    const int out = ::mkostemp(temp.data(), O_CLOEXEC);
    if (out < 0) {
        // Saved first, since close may change errno.
        const int err = errno;
        ::close(in);
        return Failure("create a file in", dir, err);
    }
    std::string error;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) { error = Failure("read", from, errno); break; }
        if (n == 0) break;
        if (!WriteAll(out, buf, static_cast<std::size_t>(n))) { error = Failure("write", temp, errno); break; }
    }
    // mkostemp makes the file 0600; the copy is an ordinary file of the player's.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // With a umask of 022 this gives 0644. The umask can be read only by setting it, hence the
    // pair of calls above, which briefly clears it for the whole process.
    if (error.empty() && ::fchmod(out, 0666 & ~mask) != 0) error = Failure("set the mode of", temp, errno);
    // Flushed before the name is linked, so that a crash cannot leave the final name on a
    // half-written file.
    if (error.empty() && ::fsync(out) != 0) error = Failure("write", temp, errno);
    ::close(in);
    // A close can report a late write error, so it counts too, but the first error is the one
    // kept.
    if (::close(out) != 0 && error.empty()) error = Failure("write", temp, errno);
    const std::string target = dir + "/" + std::string(name);
    // EEXIST is success here: another process has put the file in place, and this copy is simply
    // discarded.
    if (error.empty() && ::link(temp.c_str(), target.c_str()) != 0 && errno != EEXIST) {
        // Some file systems have no hard links (FAT, a browser's storage): there
        // the copy is renamed into place unless the name has appeared meanwhile.
        struct stat st {};
        const bool noLinks = errno == EPERM || errno == EMLINK || errno == ENOSYS || errno == EOPNOTSUPP;
        // Rename would replace an existing file, so it runs only when lstat finds no such name; a
        // name that is there ends without error.
        if (!noLinks || (::lstat(target.c_str(), &st) != 0 && ::rename(temp.c_str(), target.c_str()) != 0))
            error = Failure("create", target, errno);
    }
    ::unlink(temp.c_str());
    return error;
}

}  // namespace

std::string XdgDirectory(const char* variable, std::string_view belowHome) {
    const char* xdg = std::getenv(variable);
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/quillriddle";
    // HOME alone: the password database would tie the static pagelamp to the
    // running system's C library.
    const char* home = std::getenv("HOME");
    if (!home || !*home) return {};
    return std::string(home) + "/" + std::string(belowHome) + "/quillriddle";
}

std::string PlayDirectory() { return XdgDirectory("XDG_DATA_HOME", ".local/share"); }

// A full path in XDG_DATA_HOME need not exist yet, because MakeDirectories creates it; only HOME
// is tested on disk.
std::string PlayDirectoryProblem() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return {};
    // The play directory goes below HOME, never makes it: a HOME that is not there
    // is a mistake of the environment (a service account, a typo), not a place to fill.
    const char* home = std::getenv("HOME");
    struct stat st {};
    std::string why;
    if (!home) why = "HOME is not set";
    else if (!*home) why = "HOME is empty";
    else if (::stat(home, &st) != 0 || !S_ISDIR(st.st_mode)) why = "HOME (" + std::string(home) + ") is not a directory";
    else return {};
    return "no play directory: " + why + "; set HOME to your home directory, or XDG_DATA_HOME to a full path";
}

std::string FillPlayDirectory(const std::string& dir, std::span<const std::string_view> starters,
                              std::string& unshipped) {
    if (dir.empty()) return "cannot tell your home directory: set HOME";
    if (std::string error = MakeDirectories(dir); !error.empty()) return error;
    for (std::string_view name : starters) {
        std::string held;
        struct stat st {};
        // Testing with lstat makes even a dangling symbolic link count as held, so the player's
        // entry is left alone.
        if (ResolveDosName(name, held, dir) != kDosOk || ::lstat(held.c_str(), &st) == 0) continue;
        const std::string shipped = FindShippedDataDirectory(name);
        if (shipped.empty()) {
            unshipped += (unshipped.empty() ? "" : " ") + std::string(name);
            continue;
        }
        std::string from;
        ResolveDosName(name, from, shipped);
        // The first failed copy ends the filling. Copies already made stay, and a later call skips
        // them and carries on.
        if (std::string error = CopyStarter(from, dir, name); !error.empty()) return error;
    }
    return {};
}

std::string EnterPlayDirectory(const std::string& dir, std::span<const std::string_view> starters,
                               std::string& notice) {
    std::string unshipped;
    if (std::string error = FillPlayDirectory(dir, starters, unshipped); !error.empty()) return error;
    if (!unshipped.empty()) {
        std::string looked;
        for (const std::string& d : DataDirectories())
            if (d != ".") looked += (looked.empty() ? "" : ", ") + d;
        notice = "no " + unshipped + " to copy into " + dir + ": not found with the shipped data (" +
                 (looked.empty() ? std::string("no data directory known") : looked) + ")";
    }
    // Changed last, so a failure while filling leaves the current directory as it was.
    if (::chdir(dir.c_str()) != 0) return Failure("enter", dir, errno);
    return {};
}

namespace {

bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Compares device and inode, so two spellings or a symbolic link to one directory match. False
// when either is missing.
bool SameDirectory(const std::string& a, const std::string& b) {
    struct stat sa {}, sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// Changes ASCII letters only, whatever the locale.
std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

}  // namespace

// Looks in the current directory first and creates nothing until the name proves to be a starter.
// Any obstacle on the way falls back to "." without a message.
std::string PuzzleFileDirectory(std::string_view typed, std::span<const std::string_view> starters) {
    constexpr const char* kHere = ".";
    std::string path;
    if (starters.empty() || ResolveDosName(typed, path, kHere) != kDosOk || Exists(path)) return kHere;
    if (!PlayDirectoryProblem().empty()) return kHere;
    std::string dir = PlayDirectory();
    // The name was already looked for here, so a second search would find nothing new.
    if (SameDirectory(kHere, dir)) return kHere;
    if (ResolveDosName(typed, path, dir) == kDosOk && Exists(path)) return dir;
    // Compares the resolved file name rather than the typed text: a path ending in "/quotes.txt"
    // becomes "QUOTES.TXT". Without a slash, npos + 1 is 0 and the whole path is used.
    const std::string name = Upper(path.substr(path.find_last_of('/') + 1));
    for (std::string_view starter : starters) {
        if (Upper(starter) != name) continue;
        std::string unshipped;
        // Fills in all missing starters, not just the one typed, then looks again, since the
        // wanted one may not be shipped.
        if (FillPlayDirectory(dir, starters, unshipped).empty() && ResolveDosName(typed, path, dir) == kDosOk &&
            Exists(path))
            return dir;
    }
    return kHere;
}

}  // namespace platform
