#include "puzzletool/puzzle_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <span>

#include "platform/dos_file.h"
#include "platform/wait_notice.h"
#include "platform/shell_quote.h"
#include "puzzletool/tool_error.h"

namespace puzzles {
namespace {

// Each new open of the name needs another program to have deleted the file again.
constexpr int kMaxOpens = 4;

[[noreturn]] void Fail(const std::string& path, const std::string& problem) {
    throw ToolError{kStatusProblem, platform::ShellQuotedAsNeeded(path) + ": " + problem};
}

[[noreturn]] void FailErrno(const std::string& path, const std::string& doing, int err = errno) {
    Fail(path, doing + ": " + std::strerror(err));
}

// An open file, closed on every way out.
struct File {
    platform::DosFile dos;
    File() = default;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File() { platform::DosClose(dos); }
};

// Only regular files are puzzle files: a pipe or a device would hang or never end.
std::int64_t RequireRegularFile(const std::string& path, const File& f) {
    struct stat st {};
    if (::fstat(f.dos.fd, &st) != 0) FailErrno(path, "cannot examine it");
    if (!S_ISREG(st.st_mode)) Fail(path, "not a regular file");
    return st.st_size;
}

void ReadAt(const std::string& path, const File& f, std::int64_t offset, std::span<std::uint8_t> out) {
    std::size_t got = 0;
    while (got < out.size()) {
        const ssize_t n = ::pread(f.dos.fd, out.data() + got, out.size() - got, offset + static_cast<std::int64_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) FailErrno(path, "cannot read it");
        if (n == 0) break;  // the file shrank: the rest reads as zero
        got += static_cast<std::size_t>(n);
    }
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(got), out.end(), 0);
}

// 0, or the errno of the write that failed (past the file-size limit: EFBIG).
int WriteAt(const File& f, std::int64_t offset, std::span<const std::uint8_t> in) {
    std::size_t put = 0;
    while (put < in.size()) {
        const ssize_t n = ::pwrite(f.dos.fd, in.data() + put, in.size() - put, offset + static_cast<std::int64_t>(put));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return ENOSPC;
        put += static_cast<std::size_t>(n);
    }
    return 0;
}

std::int64_t RecordOffset(int n) { return std::int64_t{n - 1} * game::kRecordLength; }

// Deletes a file this run made, when it holds nothing and its name still names it
// (under the lock, so that nobody is filling it), as the game deletes the new
// file it is told not to start. Tells what became of it, for the message.
std::string TakeBackEmpty(const File& f) {
    bool deleted = false;
    if (platform::DosDeleteIfUnused(f.dos, deleted) == 0 && deleted) return "no file made";
    return "the file is left as it is";
}

// The same for a file this run made and wrote part of before a write failed.
std::string TakeBack(const File& f) {
    if (::ftruncate(f.dos.fd, 0) != 0) return "the file keeps what was written of it";
    return TakeBackEmpty(f);
}

void Lock(const std::string& path, const File& f, bool shared) {
    int code = 0;
    {
        const platform::WaitNotice notice(std::string(kProgram) + ": " + path + ": in use by another program; waiting for it\n");
        code = shared ? platform::DosLockShared(f.dos) : platform::DosLock(f.dos);
    }
    if (code == 0) return;
    const std::string problem = "cannot lock it (error " + std::to_string(code) + ")";
    Fail(path, f.dos.created ? problem + "; " + TakeBackEmpty(f) : problem);
}

void Sync(const std::string& path, const File& f) {
    if (platform::DosSync(f.dos) != 0) FailErrno(path, "cannot make it durable");
}

// Opens the file to add to and takes its lock. While this waited, another
// program may have deleted the file (a game answering N to the new file it made,
// or an add that could not write its header): the name is then opened again, so
// that nothing goes into a file nobody can see.
void OpenLockedForAdding(const std::string& path, File& f) {
    for (int opens = 1;; ++opens) {
        bool created = false;
        const int fd = platform::OpenOrCreatePath(path, created);
        if (fd < 0) FailErrno(path, "cannot open it for writing");
        f.dos.fd = fd;
        f.dos.path = path;
        f.dos.created = created;
        RequireRegularFile(path, f);
        Lock(path, f, false);
        if (platform::DosStillNamed(f.dos)) return;
        if (opens == kMaxOpens) Fail(path, "deleted again each time it was opened; nothing added");
        platform::DosClose(f.dos);
    }
}

std::string Puzzles(int n) {
    if (n == 0) return "no puzzle";
    return std::to_string(n) + (n == 1 ? " puzzle" : " puzzles");
}

// How far an add has gone: what the header on disk counts, and how long the file
// must stay to hold that.
struct Added {
    int count = 0;          // the header's record count on disk
    int puzzles = 0;        // of them, added by this run
    std::int64_t keep = 0;  // the file's length before, or the end of the last counted record
};

// A write that failed part-way: a record cut short past the counted ones goes,
// so that the file is what its header says; the message tells what it holds.
[[noreturn]] void StopAdding(const std::string& path, const File& f, const std::string& what, int err,
                             const Added& added, std::size_t wanted) {
    std::int64_t length = 0;
    if (platform::DosLength(f.dos, length) == 0 && length > added.keep && ::ftruncate(f.dos.fd, added.keep) == 0)
        platform::DosSync(f.dos);
    const std::string done = added.puzzles == 0 ? "nothing added"
                                                : "only " + std::to_string(added.puzzles) + " of the " +
                                                      std::to_string(wanted) + " puzzles added";
    Fail(path, what + ": " + std::strerror(err) + "; " + done + ", the file holds " + Puzzles(added.count - 1));
}

}  // namespace

FileImage ReadPuzzleFile(const std::string& path) {
    File f;
    // Non-blocking, so that a FIFO in the file's place cannot hold the tool.
    f.dos.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (f.dos.fd < 0) FailErrno(path, "cannot open it");
    FileImage image;
    RequireRegularFile(path, f);
    Lock(path, f, true);
    image.length = RequireRegularFile(path, f);  // as it is now that no game writes
    game::Record header{};
    ReadAt(path, f, 0, header);
    image.bytes.resize(static_cast<std::size_t>(BytesToRead(header, image.length)));
    ReadAt(path, f, 0, image.bytes);
    return image;  // closing the file releases the lock
}

int AppendPuzzles(const std::string& path, const std::vector<game::Record>& puzzles) {
    File f;
    OpenLockedForAdding(path, f);
    const std::int64_t length = RequireRegularFile(path, f);  // as it is now that nobody else writes
    game::Record header = game::NewHeader();
    if (length > 0) {
        ReadAt(path, f, 0, header);
        if (!game::IsPuzzleHeader(header)) Fail(path, "not a puzzle file (no QUILL-RIDDLE header); nothing added");
    }
    Added added{game::GetInt(header, game::kRecordCountField), 0, length};
    const int first = added.count;
    // A count with too little room is known before anything is written: nothing is.
    if (puzzles.size() > static_cast<std::size_t>(game::kMaxRecordCount - added.count))
        Fail(path, "no room for " + std::to_string(puzzles.size()) + " more puzzles: a file holds at most " +
                       Puzzles(game::kMaxRecordCount - 1) + " and this one holds " + Puzzles(added.count - 1) +
                       "; nothing added" + (length == 0 ? ", " + TakeBackEmpty(f) : ""));
    if (length == 0) {
        if (const int e = WriteAt(f, 0, header))
            Fail(path, "cannot write the header of the new file: " + std::string(std::strerror(e)) +
                           "; nothing added, " + TakeBack(f));
        added.keep = game::kRecordLength;
    }
    for (const game::Record& puzzle : puzzles) {
        int n = 0;
        game::CountNewPuzzle(header, n);  // there is room: checked above
        const std::string what = "puzzle " + std::to_string(n - 1);
        if (const int e = WriteAt(f, RecordOffset(n), puzzle))
            StopAdding(path, f, "cannot write " + what, e, added, puzzles.size());
        if (const int e = WriteAt(f, 0, header))
            StopAdding(path, f, "cannot write the header counting " + what, e, added, puzzles.size());
        added.count = n;
        added.puzzles += 1;
        added.keep = std::max(added.keep, RecordOffset(n + 1));
    }
    Sync(path, f);
    return first;
}

void ChangeHeader(const std::string& path, const std::function<void(game::Record& header)>& change) {
    File f;
    // Never created: a place in a file that is not there is a mistake. Non-blocking,
    // so that a FIFO in the file's place cannot hold the tool.
    f.dos.fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (f.dos.fd < 0) FailErrno(path, "cannot open it for writing");
    f.dos.path = path;
    RequireRegularFile(path, f);
    Lock(path, f, false);
    game::Record header{};
    ReadAt(path, f, 0, header);
    if (!game::IsPuzzleHeader(header)) Fail(path, "not a puzzle file (no QUILL-RIDDLE header); nothing changed");
    change(header);
    if (const int e = WriteAt(f, 0, header)) FailErrno(path, "cannot write its header", e);
    Sync(path, f);
}

void CreatePuzzleFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    File f;
    f.dos.fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (f.dos.fd < 0 && errno == EEXIST) Fail(path, "already exists: import makes a new file");
    if (f.dos.fd < 0) FailErrno(path, "cannot create it");
    f.dos.path = path;
    f.dos.created = true;
    Lock(path, f, false);
    int e = WriteAt(f, 0, bytes);
    if (e == 0 && platform::DosSync(f.dos) != 0) e = errno;
    if (e) Fail(path, "cannot write it: " + std::string(std::strerror(e)) + "; " + TakeBack(f));
}

}  // namespace puzzles
