#include "platform/printer.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/dos_file.h"

extern char** environ;

namespace platform {
namespace {

// Writes everything; returns 0 or errno.
int WriteFully(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) return errno;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return 0;
}

bool IsExecutableFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The lookup posix_spawnp makes, done beforehand so that a missing printer
// command is noticed at the first line rather than at the end of the printout.
bool CommandExists(const std::string& name) {
    if (name.empty()) return false;
    if (name.find('/') != std::string::npos) return IsExecutableFile(name);
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "/bin:/usr/bin";
    while (true) {
        auto colon = dirs.find(':');
        std::string dir(dirs.substr(0, colon));
        if (IsExecutableFile((dir.empty() ? "." : dir) + "/" + name)) return true;
        if (colon == std::string_view::npos) return false;
        dirs.remove_prefix(colon + 1);
    }
}

int OpenForAppend(const std::string& path, int& fd) {
    fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    return fd < 0 ? DosErrorFromErrno(errno) : kDosOk;
}

int AppendJobToFile(const std::string& path, const PrintJob& job) {
    int out = -1;
    if (int e = OpenForAppend(path, out)) return e;
    char buf[65536];
    int err = 0;
    for (std::int64_t at = 0; at < job.size && err == 0;) {
        ssize_t n = ::pread(job.fd, buf, sizeof buf, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            err = n < 0 ? errno : EIO;
            break;
        }
        err = WriteFully(out, buf, static_cast<std::size_t>(n));
        at += n;
    }
    if (::close(out) != 0 && err == 0) err = errno;
    return err == 0 ? kDosOk : DosErrorFromErrno(err);
}

// Runs the command with the job as its standard input. The job is a file, not a
// pipe, so a command that reads only part of it cannot stall or kill us.
int RunCommandOnJob(const std::vector<std::string>& command, const PrintJob& job) {
    if (command.empty() || ::lseek(job.fd, 0, SEEK_SET) != 0) return kDosDeviceUnavailable;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, job.fd, STDIN_FILENO);
    // The screen belongs to the program: what the command says is thrown away.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The child starts with default signal actions and nothing blocked.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    std::vector<char*> argv;
    argv.reserve(command.size() + 1);
    for (const auto& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    int spawnErr = posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (spawnErr != 0) return kDosDeviceUnavailable;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return kDosDeviceUnavailable;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) return kDosDeviceUnavailable;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return kPrinterRefused;
    return kDosOk;
}

}  // namespace

PrinterDestination ParsePrinterDestination(std::string_view value) {
    if (value.empty()) throw std::invalid_argument("--printer needs a file or |COMMAND");
    PrinterDestination d;
    if (value.front() != '|') {
        d.file = std::string(value);
        return d;
    }
    d.command.clear();
    value.remove_prefix(1);
    while (!value.empty()) {
        auto blank = value.find_first_of(" \t");
        if (blank != 0) d.command.emplace_back(value.substr(0, blank));
        value.remove_prefix(blank == std::string_view::npos ? value.size() : blank + 1);
    }
    if (d.command.empty()) throw std::invalid_argument("--printer '|' needs a command");
    return d;
}

int PrinterReady(const PrinterDestination& dest) {
    if (!dest.file.empty()) {
        int fd = -1;
        if (int e = OpenForAppend(dest.file, fd)) return e;
        ::close(fd);
        return kDosOk;
    }
    return !dest.command.empty() && CommandExists(dest.command.front()) ? kDosOk : kDosDeviceUnavailable;
}

int PrintJobAppend(PrintJob& job, std::string_view bytes) {
    if (job.fd < 0) {
        job.fd = ::memfd_create("printout", MFD_CLOEXEC);
        if (job.fd < 0) return DosErrorFromErrno(errno);
        job.size = 0;
    }
    for (std::size_t done = 0; done < bytes.size();) {
        ssize_t n = ::pwrite(job.fd, bytes.data() + done, bytes.size() - done,
                             job.size + static_cast<std::int64_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return DosErrorFromErrno(n < 0 ? errno : EIO);  // the job keeps its old size
        done += static_cast<std::size_t>(n);
    }
    job.size += static_cast<std::int64_t>(bytes.size());
    return kDosOk;
}

int PrintJobHandOver(const PrinterDestination& dest, PrintJob& job) {
    if (job.fd < 0) return kDosOk;
    if (::ftruncate(job.fd, job.size) != 0) return DosErrorFromErrno(errno);  // drops a failed append's tail
    int e = dest.file.empty() ? RunCommandOnJob(dest.command, job) : AppendJobToFile(dest.file, job);
    if (e == kDosOk) PrintJobDrop(job);
    return e;
}

void PrintJobDrop(PrintJob& job) {
    if (job.fd >= 0) ::close(job.fd);
    job = PrintJob{};
}

}  // namespace platform
