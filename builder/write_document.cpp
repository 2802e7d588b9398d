#include "builder/write_document.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

namespace builder {
namespace {

struct Pending {
    std::string temp, final;
};

std::string Problem(const std::string& path, int err) { return "cannot write " + path + ": " + std::strerror(err); }

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

// Writes `bytes` to a new temporary file beside `final`; returns an error or "".
std::string WriteTemp(const std::string& final, const std::string& bytes, mode_t mode, Pending& out) {
    std::string tmpl = final + ".XXXXXX";
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) return Problem(final, errno);
    out = {tmpl, final};
    // mkstemp makes the file private; documents are read by whoever runs the viewer.
    bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    int err = errno;
    ok = ::close(fd) == 0 && ok;
    return ok ? "" : Problem(final, err ? err : errno);
}

void SyncDirectory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::string WriteDocument(const std::string& name, const DocumentFiles& files) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const mode_t mode = 0666 & ~mask;

    // Volumes first and the contents file last: the contents are what the viewer opens first.
    std::vector<std::pair<std::string, const std::string*>> outputs;
    for (std::size_t i = 0; i < files.volumes.size(); ++i)
        outputs.emplace_back(name + ".DC" + char('A' + i), &files.volumes[i]);
    outputs.emplace_back(name + ".LUT", &files.lookup);
    outputs.emplace_back(name + ".CON", &files.contents);

    std::vector<Pending> pending;
    auto dropTemps = [&](std::size_t from) {
        for (std::size_t i = from; i < pending.size(); ++i) ::unlink(pending[i].temp.c_str());
    };
    for (const auto& [path, bytes] : outputs) {
        Pending p;
        std::string err = WriteTemp(path, *bytes, mode, p);
        if (!p.temp.empty()) pending.push_back(p);
        if (!err.empty()) {
            dropTemps(0);
            return err;
        }
    }
    for (std::size_t i = 0; i < pending.size(); ++i) {
        if (::rename(pending[i].temp.c_str(), pending[i].final.c_str()) != 0) {
            int err = errno;
            dropTemps(i);
            return Problem(pending[i].final, err);
        }
    }
    // Volumes left from an earlier, longer build belong to no document any more.
    for (char letter = char('A' + files.volumes.size()); letter <= 'Z'; ++letter)
        ::unlink((name + ".DC" + letter).c_str());

    std::size_t slash = name.rfind('/');
    SyncDirectory(slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash));
    return "";
}

}  // namespace builder
