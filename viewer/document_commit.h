// A document's files as one: the directory lock that a build holds alone and readers
// share, the journal that commits a build, and carrying a committed build out.
//
// A document is several files whose names the format fixes, so no one rename can swap
// them. A build writes every file at a temporary name ("NAME.CON.new"), then commits by
// renaming its journal ("NAME.JNL") into place; after that the renames are done and the
// journal removed. Whoever finds a journal with the lock free finishes the job first:
// its maker is gone. Until then a reader takes each file at its temporary name where
// there is one.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "viewer/document_format.h"

namespace viewer {

inline constexpr std::string_view kJournalExt = "JNL";
inline constexpr std::string_view kTempSuffix = ".new";

// 1 to 8 letters, digits, "_" or "-": a name the viewer's name field holds as it is.
bool IsDocumentName(std::string_view name);

// "DIR/NAME.EXT" (just "NAME.EXT" for the directory "."), and its temporary name.
std::string DocumentPath(std::string_view dir, std::string_view name, std::string_view ext);
std::string TempPath(std::string_view dir, std::string_view name, std::string_view ext);

// flock on the directory: released when the object goes (or its process ends).
class DirectoryLock {
public:
    enum class Mode { Shared, Exclusive };
    DirectoryLock() = default;
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;
    ~DirectoryLock() { Release(); }
    // Waits for the lock; 0 or the errno of the failure.
    int Take(std::string_view dir, Mode mode);
    // Takes the lock only if no one holds it against `mode`; `busy` says someone
    // did. 0 or the errno of a failure.
    int TryTake(std::string_view dir, Mode mode, bool& busy);
    void Release();

private:
    int TakeAs(std::string_view dir, int operation);
    int fd_ = -1;
};

// A committed build: the document name as it wrote it, and how many volumes it has.
struct Journal {
    std::string name;
    std::size_t volumes = 0;
};
std::string JournalText(const Journal& j);
// False for text that is no journal, or names no document a build could write.
bool ParseJournal(std::string_view text, Journal& out);

enum class JournalState { None, Found, Unreadable };
// The journal of the document `name` in `dir` (its letter case as the files have it).
JournalState FindJournal(std::string_view dir, std::string_view name, Journal& out);

// Carries a committed build out: each file at its temporary name renamed into place,
// volumes past the last removed, the directory synced, the journal removed. Any step
// may already be done, so a crash at any moment leaves it to be run again.
// Under the exclusive lock; returns 0 or the errno of the step that failed.
int RollForward(std::string_view dir, const Journal& j);

// Removes every temporary file a build of `name` can leave. Under the exclusive lock,
// with no journal: they belong to builds that never committed.
void RemoveTemps(std::string_view dir, std::string_view name);

// fsync of a directory, so that the names in it last; 0 or errno.
int SyncDirectory(std::string_view dir);

}  // namespace viewer
