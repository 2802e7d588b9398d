// Files named as DOS file ids, with failures reported as DOS error codes.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "pc/vocabulary.h"

namespace platform {

using pc::DosError;
using enum pc::DosError;

// The one translation from errno to DOS codes.
int DosErrorFromErrno(int err);

// Maps a typed file id onto a path in `dir`: a drive prefix ("A:") is ignored,
// trailing blanks are dropped, and where no file of exactly that name exists but
// one differs only in letter case, that one is used. Nothing reaches a shell.
// Returns kDosBadFileName for an empty name or one with a "/" or NUL.
int ResolveDosName(std::string_view typed, std::string& path, std::string_view dir = ".");

struct DosFile {
    int fd = -1;
    std::string path;      // the name it was opened by
    bool created = false;  // this open made it: only then may the program delete it
};

enum class OpenMode { ReadOnly, ReadWriteCreate };

// `dir` is the directory the typed id is looked up in. Only regular files open:
// a FIFO, a device or a directory is refused at once (it would block, never end,
// or is no file), and a file is made only as a new regular file of that name in
// `dir`, never through a link.
int DosOpen(std::string_view typed, OpenMode mode, DosFile& f, std::string_view dir = ".");
// DosOpen's open for writing of a path as it stands: without blocking, the file
// made when missing (`created`) as a new file never through a link, or opened as
// another program made it meanwhile. The descriptor, or -1 with errno set.
int OpenOrCreatePath(const std::string& path, bool& created);
void DosClose(DosFile& f);
int DosLength(const DosFile& f, std::int64_t& length);
// Reads at an offset; bytes beyond the end of the file read as zero.
int DosReadAt(const DosFile& f, std::int64_t offset, std::span<std::uint8_t> out);
// Reads up to out.size() bytes at an offset; `got` tells how many came (fewer at the end).
int DosReadSome(const DosFile& f, std::int64_t offset, std::span<std::uint8_t> out, std::size_t& got);
int DosWriteAt(const DosFile& f, std::int64_t offset, std::span<const std::uint8_t> in);
int DosSync(const DosFile& f);
using pc::kLockQuietMs;
using pc::kLockRetryMs;
// Whole-file exclusive lock (waits for other holders), and its release.
int DosLock(const DosFile& f);
// The exclusive lock if nobody else holds it; `busy` tells that somebody does.
int DosTryLock(const DosFile& f, bool& busy);
// The same lock shared among readers: it waits for a writer and holds writers off.
int DosLockShared(const DosFile& f);
int DosUnlock(const DosFile& f);
int DosDelete(std::string_view typed);
// True while the file is still the one its name names: another program may have
// deleted it, or put a new file in its place.
bool DosStillNamed(const DosFile& f);
// Deletes the file if this program made it, it is still empty, and its name still
// names it; `deleted` tells whether it did. Call under the lock, so that another
// program cannot be filling it meanwhile.
int DosDeleteIfUnused(const DosFile& f, bool& deleted);

}  // namespace platform
