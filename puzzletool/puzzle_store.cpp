#include "puzzletool/puzzle_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dos_file.h"
#include "puzzletool/tool_error.h"

namespace puzzles {
namespace {

[[noreturn]] void Fail(const std::string& path, const std::string& problem) {
    throw ToolError{kStatusProblem, path + ": " + problem};
}

[[noreturn]] void FailErrno(const std::string& path, const std::string& doing) {
    Fail(path, doing + ": " + std::strerror(errno));
}

// An open file, closed on every way out.
struct Fd {
    int fd = -1;
    Fd() = default;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    platform::DosFile Dos() const {
        platform::DosFile d;
        d.fd = fd;
        return d;
    }
};

// Only regular files are puzzle files: a pipe or a device would hang or never end.
void RequireRegularFile(const std::string& path, const Fd& f, std::int64_t& length) {
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) FailErrno(path, "cannot examine it");
    if (!S_ISREG(st.st_mode)) Fail(path, "not a regular file");
    length = st.st_size;
}

void ReadAt(const std::string& path, const Fd& f, std::int64_t offset, std::uint8_t* out, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::pread(f.fd, out + got, size - got, offset + static_cast<std::int64_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) FailErrno(path, "cannot read it");
        if (n == 0) break;  // the file shrank: the rest reads as zero
        got += static_cast<std::size_t>(n);
    }
    std::memset(out + got, 0, size - got);
}

void WriteAt(const std::string& path, const Fd& f, std::int64_t offset, const std::uint8_t* in, std::size_t size,
             const std::string& what) {
    std::size_t put = 0;
    while (put < size) {
        const ssize_t n = ::pwrite(f.fd, in + put, size - put, offset + static_cast<std::int64_t>(put));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            FailErrno(path, "cannot write " + what);
        }
        put += static_cast<std::size_t>(n);
    }
}

std::int64_t RecordOffset(int n) { return std::int64_t{n - 1} * game::kRecordLength; }

game::Record ReadRecord(const std::string& path, const Fd& f, int n) {
    game::Record r{};
    ReadAt(path, f, RecordOffset(n), r.data(), r.size());
    return r;
}

void WriteRecord(const std::string& path, const Fd& f, int n, const game::Record& r, const std::string& what) {
    WriteAt(path, f, RecordOffset(n), r.data(), r.size(), what);
}

void Lock(const std::string& path, const Fd& f, bool shared) {
    const int code = shared ? platform::DosLockShared(f.Dos()) : platform::DosLock(f.Dos());
    if (code) Fail(path, "cannot lock it (error " + std::to_string(code) + ")");
}

void Sync(const std::string& path, const Fd& f) {
    if (::fsync(f.fd) != 0 && errno != EINVAL && errno != EROFS) FailErrno(path, "cannot make it durable");
}

}  // namespace

FileImage ReadPuzzleFile(const std::string& path) {
    Fd f;
    // Non-blocking, so that a FIFO in the file's place cannot hold the tool.
    f.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (f.fd < 0) FailErrno(path, "cannot open it");
    FileImage image;
    RequireRegularFile(path, f, image.length);
    Lock(path, f, true);
    RequireRegularFile(path, f, image.length);  // as it is now that no game writes
    const game::Record header = ReadRecord(path, f, 1);
    image.bytes.resize(static_cast<std::size_t>(BytesToRead(header, image.length)));
    ReadAt(path, f, 0, image.bytes.data(), image.bytes.size());
    return image;  // closing the file releases the lock
}

int AppendPuzzles(const std::string& path, const std::vector<game::Record>& puzzles) {
    Fd f;
    bool created = false;
    f.fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (f.fd < 0 && errno == ENOENT) {
        // A new file is made as a new regular file here, never through a link.
        f.fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        created = f.fd >= 0;
    }
    if (f.fd < 0) FailErrno(path, "cannot open it for writing");
    try {
        std::int64_t length = 0;
        RequireRegularFile(path, f, length);
        Lock(path, f, false);
        RequireRegularFile(path, f, length);
        if (length == 0) WriteRecord(path, f, 1, game::NewHeader(), "the header of the new file");
        game::Record header = ReadRecord(path, f, 1);
        if (!game::IsPuzzleHeader(header)) Fail(path, "not a puzzle file (no QUILL-RIDDLE header); nothing added");
        const int first = game::GetInt(header, game::kRecordCountField);
        for (std::size_t i = 0; i < puzzles.size(); ++i) {
            int n = 0;
            if (game::CountNewPuzzle(header, n))
                Fail(path, "full: " + std::to_string(i) + " of " + std::to_string(puzzles.size()) +
                               " puzzles were added before the count reached its limit");
            const std::string what = "puzzle " + std::to_string(n - 1) + " (" + std::to_string(i) + " of " +
                                     std::to_string(puzzles.size()) + " added before it)";
            WriteRecord(path, f, n, puzzles[i], what);
            WriteRecord(path, f, 1, header, "the header counting " + what);
        }
        Sync(path, f);
        return first;
    } catch (const ToolError&) {
        if (created) ::unlink(path.c_str());
        throw;
    }
}

void CreatePuzzleFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    Fd f;
    f.fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (f.fd < 0 && errno == EEXIST) Fail(path, "already exists: import makes a new file");
    if (f.fd < 0) FailErrno(path, "cannot create it");
    try {
        Lock(path, f, false);
        WriteAt(path, f, 0, bytes.data(), bytes.size(), "it");
        Sync(path, f);
    } catch (const ToolError&) {
        ::unlink(path.c_str());
        throw;
    }
}

}  // namespace puzzles
