#include "platform/key_record.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

KeyRecord::~KeyRecord() {
    if (fd >= 0) ::close(fd);
}

std::string OpenKeyRecord(const std::string& path, KeyRecord& r) {
    r.path = path;
    r.fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
    if (r.fd < 0) return "cannot record keys into " + path + ": " + std::strerror(errno);
    return {};
}

void AppendKey(KeyRecord& r, const KeyText& key) {
    constexpr char kEndOfText = 26;
    if (r.fd < 0 || r.error || key.empty() || key.size() > 2 || key == std::string(1, kEndOfText)) return;
    const char* bytes = key.data();
    std::size_t left = key.size();
    while (left > 0) {
        const ssize_t n = ::write(r.fd, bytes, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            r.error = n < 0 ? errno : EIO;
            return;
        }
        bytes += n;
        left -= static_cast<std::size_t>(n);
    }
}

}  // namespace platform
