/*
 * Opens a file for recording, appends key bytes to it and words any failure. The KeyRecord carries
 * the descriptor and the first write error between calls; once that error is set, AppendKey does
 * nothing more.
 */
#include "platform/key_record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/shell_quote.h"

namespace platform {

KeyRecord::~KeyRecord() {
    if (fd >= 0) ::close(fd);
}

std::string OpenKeyRecord(const std::string& path, KeyRecord& r) {
    r.path = path;
    // O_NONBLOCK: a FIFO without a reader fails with ENXIO instead of waiting for one.
    r.fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    if (r.fd < 0)
        return "cannot write " + ShellQuoted(path) + ": " + (errno == ENXIO ? "nobody reads it" : std::strerror(errno));
    // The type is checked on the open descriptor, not the path, so it describes the very file that
    // will be written.
    struct stat st {};
    if (::fstat(r.fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode))) {
        ::close(r.fd);
        r.fd = -1;
        return "cannot write " + ShellQuoted(path) + ": not a regular file";
    }
    return {};
}

void AppendKey(KeyRecord& r, const KeyText& key) {
    constexpr char kEndOfText = 26;
    // Only the one-byte text is left out: an extended key with scan code 26 has two bytes and is
    // recorded.
    if (r.fd < 0 || r.error || key.empty() || key.size() > 2 || key == std::string(1, kEndOfText)) return;
    const char* bytes = key.data();
    std::size_t left = key.size();
    while (left > 0) {
        const ssize_t n = ::write(r.fd, bytes, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of 0 sets no errno, so EIO stands in; error must become nonzero to stop the
            // recording.
            r.error = n < 0 ? errno : EIO;
            return;
        }
        bytes += n;
        left -= static_cast<std::size_t>(n);
    }
}

std::string KeyRecordFailure(const KeyRecord& r) {
    if (!r.error) return {};
    return "recording keys into " + ShellQuoted(r.path) + " failed: " +
           (r.error == EAGAIN ? "its reader stopped reading" : std::strerror(r.error));
}

}  // namespace platform
