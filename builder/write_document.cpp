#include "builder/write_document.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/wait_notice.h"
#include "platform/shell_quote.h"
#include "viewer/document_commit.h"

namespace builder {
namespace {

std::string Problem(const std::string& path, int err) {
    return "cannot write " + platform::ShellQuoted(path) + ": " + std::strerror(err);
}

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        done += std::size_t(n);
    }
    return true;
}

// A new file at `path` holding `bytes`, synced; 0 or errno. A name left there by a
// build that never committed is replaced, never followed if it is a link.
int WriteNew(const std::string& path, const std::string& bytes) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return errno;
    // Documents are read by whoever runs the viewer: the umask decides.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    int err = WriteAll(fd, bytes) && ::fsync(fd) == 0 ? 0 : errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    return err;
}

// Finishes what an earlier build left: a committed one is carried out, an uncommitted
// one's files go. A journal that cannot be read commits nothing a reader could use.
std::string FinishEarlierBuild(std::string_view dir, std::string_view doc, const std::string& name) {
    viewer::Journal left;
    switch (viewer::FindJournal(dir, doc, left)) {
        case viewer::JournalState::Found:
            if (int e = viewer::RollForward(dir, left)) return Problem(name, e);
            break;
        case viewer::JournalState::Unreadable:
            ::unlink(viewer::DocumentPath(dir, doc, viewer::kJournalExt).c_str());
            break;
        case viewer::JournalState::None: break;
    }
    viewer::RemoveTemps(dir, doc);
    return "";
}

}  // namespace

std::string WriteDocument(const std::string& name, const DocumentFiles& files) {
    const std::size_t slash = name.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
    const std::string doc = name.substr(slash + 1);

    viewer::DirectoryLock lock;
    {
        // Another build, or a reader finishing a committed build, holds the directory.
        const platform::WaitNotice notice("pagelamp-build: " + dir + ": another build is writing there; waiting for it\n");
        if (int e = lock.Take(dir, viewer::DirectoryLock::Mode::Exclusive)) return Problem(name, e);
    }
    if (std::string err = FinishEarlierBuild(dir, doc, name); !err.empty()) return err;

    std::vector<std::pair<std::string, const std::string*>> outputs;
    for (std::size_t i = 0; i < files.volumes.size(); ++i)
        outputs.emplace_back(viewer::VolumeExt(i), &files.volumes[i]);
    outputs.emplace_back(viewer::kLookupExt, &files.lookup);
    outputs.emplace_back(viewer::kContentsExt, &files.contents);

    // Nothing a reader looks at changes until the journal is in place.
    auto abandon = [&](const std::string& path, int err) {
        viewer::RemoveTemps(dir, doc);
        return Problem(path, err);
    };
    for (const auto& [ext, bytes] : outputs)
        if (int e = WriteNew(viewer::TempPath(dir, doc, ext), *bytes))
            return abandon(viewer::DocumentPath(dir, doc, ext), e);
    const viewer::Journal journal{doc, files.volumes.size()};
    const std::string journalPath = viewer::DocumentPath(dir, doc, viewer::kJournalExt);
    if (int e = viewer::SyncDirectory(dir)) return abandon(name, e);
    if (int e = WriteNew(viewer::TempPath(dir, doc, viewer::kJournalExt), viewer::JournalText(journal)))
        return abandon(journalPath, e);
    // The commit: from here on the new document is the document.
    if (::rename(viewer::TempPath(dir, doc, viewer::kJournalExt).c_str(), journalPath.c_str()) != 0)
        return abandon(journalPath, errno);
    // The commit must last before any rename it orders does.
    if (int e = viewer::SyncDirectory(dir)) return Problem(name, e);
    // Left unfinished, the journal has the next reader or build finish the renames.
    if (int e = viewer::RollForward(dir, journal)) return Problem(name, e);
    return "";
}

}  // namespace builder
